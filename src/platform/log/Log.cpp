/*
 * Sends each log line to standard error, if echo is on, and then to the attached sinks under one
 * shared mutex; a capture is such a sink, storing copies behind its own mutex.
 */
#include "platform/log/Log.h"

#include <cstdio>

namespace tq {

Log::State& Log::state() {
  // Built on first use, so static initializers elsewhere can already log.
  static State s;
  return s;
}

void Log::Write(LogLevel level, std::string_view text) {
  State& s = state();
  // Held while the sinks run, so a sink must not call back into Log: the mutex is not recursive.
  std::lock_guard<std::mutex> lock(s.mutex);
  LogLine line{level, std::string(text)};
  if (s.echo) {
    const char* tag = level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
    std::fprintf(stderr, "%s%s\n", tag, line.text.c_str());
  }
  for (auto& [id, sink] : s.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Ids count up from 1 without reuse, so a stale id cannot remove a later sink.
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

// Blocks until a Write in progress ends, so no sink call reaches destroyed members.
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

// Count takes the non-recursive mutex_ itself, so it must not be locked here.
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
