/*
 * Starts the running executable again with its standard output tied to a pipe, reads that pipe to
 * its end, then collects the exit status. The call blocks until the child has finished, so runs
 * side by side need a calling thread each. The browser build only logs and returns nullopt.
 */
#include "platform/app/ChildProcess.h"

#include "platform/log/Log.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;
#endif

namespace tq {

#ifdef __EMSCRIPTEN__

std::optional<ChildResult> RunSelf(const std::vector<std::string>&) {
  Log::Warning("RunSelf: no child processes in the browser");
  return std::nullopt;
}

#else

std::optional<ChildResult> RunSelf(const std::vector<std::string>& args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    Log::Warning(std::string("RunSelf: no pipe: ") + std::strerror(errno));
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.emplace_back("torquella");
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go before reading: while it is open, read never reports the end
  // of the output.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    Log::Warning(std::string("RunSelf: could not start: ") + std::strerror(rc));
    return std::nullopt;
  }
  ChildResult result;
  char buffer[4096];
  // Reading comes before waitpid, since a child that fills the pipe would block on its write and
  // never exit.
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

#endif

}  // namespace tq
