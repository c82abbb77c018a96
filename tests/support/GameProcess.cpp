/*
 * Starts the game as a child with its standard error on a pipe and collects that text in log_. The
 * pipe is read only during WaitForLine and Wait, both through ReadSome. Wait also reaps the child,
 * and the destructor kills one that was not waited for.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace tq::testing {

GameProcess::GameProcess(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], 2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    std::string program = TQ_GAME_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and stdio buffers copied from the
    // test process.
    _exit(127);
  }
  // While the parent held this write end, read would never report the end of the log.
  close(fds[1]);
  fd_ = fds[0];
}

GameProcess::~GameProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (fd_ >= 0) close(fd_);
}

bool GameProcess::ReadSome(double seconds) {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(seconds * 1000.0)) <= 0) return false;
  char buf[4096];
  const ssize_t n = read(fd_, buf, sizeof buf);
  if (n <= 0) return false;
  log_.append(buf, static_cast<std::size_t>(n));
  return true;
}

bool GameProcess::WaitForLine(const std::string& text, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Starts after the previous match, so successive calls find successive lines.
    const std::size_t at = log_.find(text, scanned_);
    if (at != std::string::npos) {
      scanned_ = at + text.size();
      return true;
    }
    const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0.0 || fd_ < 0 || !ReadSome(left)) return false;
  }
}

void GameProcess::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

int GameProcess::Wait() {
  if (pid_ <= 0) return -1;
  while (fd_ >= 0 && ReadSome(600.0)) {}
  int status = 0;
  waitpid(pid_, &status, 0);
  // Keeps Signal and the destructor from reaching a process id that the system may have reused.
  pid_ = -1;
  return status;
}

}  // namespace tq::testing
