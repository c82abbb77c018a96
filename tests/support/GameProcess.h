#pragma once
// The game binary as a child process whose log (standard error) the test
// reads line by line: wait for a line, send a signal, wait for the end.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tq::testing {

class GameProcess {
 public:
  // Starts TQ_GAME_BINARY with `args`; standard output is dropped.
  explicit GameProcess(const std::vector<std::string>& args);
  ~GameProcess();  // kills the game if it still runs
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Reads the log until a line contains `text`; false at the end of the log
  // or after `seconds`.
  bool WaitForLine(const std::string& text, double seconds = 120.0);
  void Signal(int sig);
  // Reads the rest of the log (so the game never blocks on it) and returns
  // the wait status.
  int Wait();
  const std::string& log() const { return log_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string log_;
  std::size_t scanned_ = 0;
  bool ReadSome(double seconds);
};

}  // namespace tq::testing
