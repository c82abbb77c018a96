#pragma once
// Starts a private Xvfb for the rendering tests (and benchmarks) of this process, on a free
// display number that Xvfb picks itself (-displayfd), points DISPLAY at it,
// and stops it by its process id when the process ends.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class XvfbDisplay {
 public:
  // True once a display is up (started on first call).
  static bool Ensure() {
    static XvfbDisplay instance;
    return instance.ok_;
  }

 private:
  XvfbDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      // Dies with the test process even when that crashes.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const std::string fd = std::to_string(fds[1]);
      // Quiet: Xvfb's start-up chatter would drown the test output.
      if (FILE* devnull = std::fopen("/dev/null", "w")) dup2(fileno(devnull), 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return;
    }
    std::string num;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') num += c;
    close(fds[0]);
    if (num.empty()) return;
    setenv("DISPLAY", (":" + num).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ok_ = true;
  }
  ~XvfbDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid_ = -1;
  bool ok_ = false;
};
