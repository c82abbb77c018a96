/*
 * Turns each message into one printable line, echoes it to standard error and passes it to the
 * registered sinks, all under one mutex. LogCapture is such a sink: it registers on construction,
 * stores copies under its own mutex and unregisters on destruction. The log's mutex is taken first
 * and the capture's second. The log's mutex is not recursive, so a sink must not log, add or
 * remove sinks itself.
 */
#include "platform/log/Log.h"

#include <cstdio>

namespace tq {

// Built on first use, so static initialisers elsewhere can log whatever order they run in.
Log::State& Log::state() {
  static State s;
  return s;
}

std::string Log::Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // C1 controls in UTF-8 (U+0080..U+009F) are escapes to some terminals too.
    const bool c1 = c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    if (c >= 0x20 && c != 0x7f && !c1) {
      out += static_cast<char>(c);
      continue;
    }
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else {
      const auto v = c1 ? static_cast<unsigned char>(text[++i]) : c;
      out += c1 ? "\\u00" : "\\x";
      out += kHex[v >> 4];
      out += kHex[v & 15];
    }
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view text) {
  LogLine line{level, Printable(text)};
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.echo) {
    const char* tag = level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
    std::fprintf(stderr, "%s%s\n", tag, line.text.c_str());
  }
  for (auto& [id, sink] : s.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  const int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

void Log::SetEcho(bool on) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.echo = on;
}

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](const LogLine& l) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(l);
  });
}

// Removal waits for the log's mutex, so no sink call can still be using this object when its
// members are destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace tq
