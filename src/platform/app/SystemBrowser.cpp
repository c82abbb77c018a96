#include "platform/app/SystemBrowser.h"

#include <spawn.h>

#include <csignal>

#include "platform/log/Log.h"

extern char** environ;

namespace tq {

bool OpenInSystemBrowser(const std::string& url) {
  // Arguments go straight to exec: no shell ever sees the address.
  pid_t pid = 0;
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Warning("OpenURL: could not start xdg-open");
    return false;
  }
  // Reap it in the background so no zombie stays behind.
  std::signal(SIGCHLD, SIG_IGN);
  return true;
}

}  // namespace tq
