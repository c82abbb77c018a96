/*
 * Installs handlers for five fatal signals and writes a plain-text report to a file and to
 * standard error before the process dies. Start does the preparation in normal context: it copies
 * the report path and the version into static buffers, calls backtrace once, and installs
 * OnFatalSignal last, when all that the handler reads is ready. The handler works from those
 * buffers and stack memory, because the heap or a lock may be broken or held at the moment of the
 * crash.
 */
#include "platform/crash/CrashReporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>

#include "platform/log/Log.h"

// Not every C library has backtraces (musl, the browser's): reports there
// say only which signal ended the game.
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define TQ_HAS_BACKTRACE 1
#else
#define TQ_HAS_BACKTRACE 0
#endif

namespace tq {

namespace {

// Everything the handler needs is prepared beforehand: it may only make
// async-signal-safe calls.
char g_path[4096] = {0};
char g_version[128] = {0};
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void WriteText(int fd, const char* s) {
  if (fd >= 0) {
    const ssize_t n = write(fd, s, strlen(s));
    (void)n;
  }
}

// Digits are laid down backwards from the end of the buffer, since printf-style functions are not
// async-signal-safe. For 11, '1' goes to index 14 and then 13, and the text starts at 13. Negating
// in unsigned keeps INT_MIN from overflowing.
void WriteNumber(int fd, int v) {
  char buf[16];
  int i = 15;
  buf[i] = '\0';
  bool neg = v < 0;
  unsigned u = neg ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do {
    buf[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u && i > 1);
  if (neg) buf[--i] = '-';
  WriteText(fd, buf + i);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
  }
}

void OnFatalSignal(int sig) {
  // The file is created only here, so a run without a crash leaves none. With no path or a failed
  // open, fd is -1 and the report still reaches standard error.
  int fd = g_path[0] ? open(g_path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
  for (int out : {fd, 2}) {
    if (out < 0) continue;
    WriteText(out, "Torquella crash report\nversion: ");
    WriteText(out, g_version);
    WriteText(out, "\nsignal: ");
    WriteNumber(out, sig);
    WriteText(out, " (");
    WriteText(out, SignalName(sig));
    WriteText(out, ")\nbacktrace:\n");
#if TQ_HAS_BACKTRACE
    void* frames[64];
    const int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, out);
#endif
    WriteText(out, "\n");
  }
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  // End the way the signal would have.
  signal(sig, SIG_DFL);
  // The signal is blocked while its handler runs, so this one stays pending and takes its default
  // action when the handler returns.
  raise(sig);
}

}  // namespace

SignalCrashReporter::SignalCrashReporter(std::filesystem::path dir, std::string version)
    : dir_(std::move(dir)), version_(std::move(version)) {}

void SignalCrashReporter::Start() {
  if (started_) return;
  started_ = true;
  if (!dir_.empty()) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    file_ = dir_ / ("crash-" + std::to_string(stamp) + "-" + std::to_string(getpid()) + ".txt");
    const std::string p = file_.string();
    // A path that does not fit with its terminator (over 4095 characters) is dropped whole, not
    // cut to a wrong name; reportFile() is then empty.
    if (p.size() < sizeof g_path) std::memcpy(g_path, p.c_str(), p.size() + 1);
    else file_.clear();
  }
  // Cuts the version at 127 characters; the last byte of the zeroed buffer stays the terminator.
  std::strncpy(g_version, version_.c_str(), sizeof g_version - 1);
  // The first backtrace() loads its library; doing it now keeps the handler
  // free of allocations.
#if TQ_HAS_BACKTRACE
  void* warm[4];
  backtrace(warm, 4);
#endif
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
  Log::Info("Crash reporting started");
}

}  // namespace tq
