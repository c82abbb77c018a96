#pragma once
// Runs this program again as a child process and collects what it prints:
// the way a report spreads independent headless runs over the cores.

#include <optional>
#include <string>
#include <vector>

namespace tq {

struct ChildResult {
  int exitCode = -1;   // -1 when it ended by a signal
  std::string output;  // its standard output (its standard error goes nowhere)
};

// The arguments go straight to exec, no shell in between. nullopt (and a
// log line) when the child could not be started, or where a program cannot
// start another (the browser).
std::optional<ChildResult> RunSelf(const std::vector<std::string>& args);

}  // namespace tq
