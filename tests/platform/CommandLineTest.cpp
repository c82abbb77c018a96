#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/app/CommandLine.h"
#include "support/TempDir.h"

using namespace tq;
namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exitCode;
  std::string out;
};

RunResult RunGame(const std::string& args) {
  const std::string cmd = std::string(TQ_GAME_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CommandLine, ParsesFlagsValuesAndErrors) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    std::string error;
  } cases[] = {
      {{"x", "--headless", "--frames", "120"}, true, ""},    {{"x", "--frames=5"}, true, ""},
      {{"x", "--bogus"}, false, "unknown option '--bogus'"}, {{"x", "--frames"}, false, "needs a value"},
      {{"x", "--frames", "12a"}, false, "whole number"},     {{"x", "--headless=1"}, false, "takes no value"},
      {{"x", "stray"}, false, "unexpected argument"},
  };
  for (const auto& c : cases) {
    CommandLine cli("x");
    cli.Add({"headless", "", "h"});
    cli.Add({"frames", "N", "f"});
    EXPECT_EQ(cli.Parse(static_cast<int>(c.args.size()), c.args.data()), c.ok) << c.args.back();
    if (!c.ok) { EXPECT_NE(cli.error().find(c.error), std::string::npos) << cli.error(); }
  }
  CommandLine cli("x");
  cli.Add({"frames", "N", "f"});
  const char* argv[] = {"x", "--frames", "120"};
  ASSERT_TRUE(cli.Parse(3, argv));
  EXPECT_EQ(cli.GetInt("frames").value(), 120);
  EXPECT_FALSE(cli.GetInt("other").has_value());
}

TEST(GameBinary, UnknownOptionExitsWithUsage) {
  const RunResult r = RunGame("--bogus");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("unknown option '--bogus'"), std::string::npos);
  EXPECT_NE(r.out.find("Usage:"), std::string::npos);
}

TEST(GameBinary, HeadlessRunOfFixedFramesExitsCleanly) {
  TempDir dir;
  const RunResult r = RunGame("--headless --frames 120 --data-dir " + dir.path().string());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(RunGame("--help").exitCode, 0);
}

// Without --seed every launch draws another game (logged, so it can be
// repeated); with --seed the given one is used.
TEST(GameBinary, SeedComesFromTheClockUnlessGiven) {
  auto seedOf = [](const std::string& args) {
    TempDir dir;
    const RunResult r = RunGame("--headless --frames 1 --data-dir " + dir.path().string() + " " + args);
    const std::string key = "Random seed ";
    const std::size_t at = r.out.find(key);
    return at == std::string::npos ? std::string("none")
                                   : r.out.substr(at + key.size(), r.out.find(' ', at + key.size()) - at - key.size());
  };
  const std::string a = seedOf(""), b = seedOf("");
  EXPECT_NE(a, "none");
  EXPECT_NE(a, b);
  EXPECT_EQ(seedOf("--seed 4242"), "4242");
}

}  // namespace

namespace {

TEST(GameBinary, TerminationSignalSavesTheStore) {
  TempDir dir;
  const fs::path store = dir.path() / "settings.json";
  int log[2];
  ASSERT_EQ(pipe(log), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string dataDir = dir.path().string();
    dup2(log[1], STDERR_FILENO);
    close(log[0]);
    close(log[1]);
    execl(TQ_GAME_BINARY, TQ_GAME_BINARY, "--headless", "--data-dir", dataDir.c_str(), nullptr);
    _exit(127);
  }
  close(log[1]);
  // The game says when its loop is about to run (its signal handlers are in
  // place by then); only then is it asked to stop.
  const std::string ready = "Headless run without --frames";
  std::string seen;
  bool isReady = false;
  pollfd in{log[0], POLLIN, 0};
  while (!isReady && poll(&in, 1, 60000) > 0) {
    char buf[4096];
    const ssize_t n = read(log[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
    isReady = seen.find(ready) != std::string::npos;
  }
  EXPECT_TRUE(isReady) << seen;
  kill(pid, SIGTERM);
  // Drain the log to its end so the game never blocks on a full pipe.
  for (char buf[4096]; read(log[0], buf, sizeof buf) > 0;) {}
  close(log[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(store));
}

}  // namespace
