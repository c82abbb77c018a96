#pragma once
// Runs the game binary headless in a new process with a data directory of
// the test's, and collects what it printed and logged.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

struct GameRun {
  int status = -1;  // exit code; -1 when it did not exit normally
  std::string out;  // standard output
  std::string log;  // standard error (the log)
};

inline GameRun RunGame(const std::string& args, const TempDir& dir) {
  const std::filesystem::path log = dir.path() / "stderr.txt";
  const std::string cmd = "'" + std::string(TQ_GAME_BINARY) + "' --headless " + args + " --data-dir '" +
                          dir.path().string() + "' 2>'" + log.string() + "'";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(log);
  std::stringstream ss;
  ss << in.rdbuf();
  r.log = ss.str();
  return r;
}
