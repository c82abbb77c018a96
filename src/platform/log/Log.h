#pragma once
// The engine's debug log: info, warning and error lines. Lines go to standard
// error and to every attached sink (tests attach a LogCapture to read them).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  // Safe to call from any thread; sinks run on the calling thread under a lock.
  // A line is one line: control characters are written as escapes, so text from outside cannot forge lines or drive the
  // terminal.
  static void Write(LogLevel level, std::string_view text);
  // `text` as Write keeps it.
  static std::string Printable(std::string_view text);

  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Standard-error echo (on by default; tests may silence it).
  static void SetEcho(bool on);

 private:
  struct State {
    std::mutex mutex;
    std::vector<std::pair<int, Sink>> sinks;
    int nextId = 1;
    bool echo = true;
  };
  static State& state();
};

// Collects log lines for as long as it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  // Number of lines containing `text`.
  int Count(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int id_;
};

}  // namespace tq
