/*
 * Tests option parsing twice: directly on CommandLine, and from outside by launching the built
 * game and judging its exit code, output and saved files. Short launches go through RunGame, which
 * waits for the game to end, so they pass --frames or an option that makes it exit by itself. The
 * signal test needs a game that is still running and therefore uses GameProcess. Launches that run
 * the game get a temporary data folder, which keeps them apart.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/app/CommandLine.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

using namespace tq;
namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exitCode;
  std::string out;
};

// Runs the game through the shell, which splits args at spaces. Error output is merged into the
// same pipe, so messages are found whichever stream they were written to. Reading to the end
// before pclose keeps the game from blocking on a full pipe.
RunResult RunGame(const std::string& args) {
  const std::string cmd = std::string(TQ_GAME_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = pclose(p);
  // -1 marks an end that was not a normal exit; no exit code can equal it, as those run from 0 to
  // 255.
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
    // Each row gets a fresh parser, so no value or error carries over from the row before. Errors
    // are compared by a fragment, which leaves the rest of the wording free.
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
  // Asking for an option that was never added gives an empty result, not a 0 that could pass for a
  // real value.
  EXPECT_FALSE(cli.GetInt("other").has_value());
}

TEST(GameBinary, UnknownOptionExitsWithUsage) {
  const RunResult r = RunGame("--bogus");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("unknown option '--bogus'"), std::string::npos);
  EXPECT_NE(r.out.find("Usage:"), std::string::npos);
}

TEST(GameBinary, OutOfRangeDemoChoicesAreReportedNotTruncated) {
  TempDir dir;
  // 4294967296 would wrap round to track 0 in 32 bits.
  const RunResult r =
      RunGame("--headless --demo --track 4294967296 --car -1 --frames 3 --data-dir " + dir.path().string());
  // A bad demo choice is replaced by 0 and the run goes on to exit code 0, unlike an unknown
  // option, which ends with 2.
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("--track must be a whole number from 0 to 17; using 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--car must be a whole number from 0 to 4; using 0"), std::string::npos) << r.out;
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
  // Cuts out the text between "Random seed " and the next space, so a line with "Random seed 4242
  // " gives "4242". A log without the line gives "none".
  auto seedOf = [](const std::string& args) {
    TempDir dir;
    const RunResult r = RunGame("--headless --frames 1 --data-dir " + dir.path().string() + " " + args);
    const std::string key = "Random seed ";
    const std::size_t at = r.out.find(key);
    return at == std::string::npos ? std::string("none")
                                   : r.out.substr(at + key.size(), r.out.find(' ', at + key.size()) - at - key.size());
  };
  const std::string a = seedOf(""), b = seedOf("");
  // Checked first, because "none" would also differ from a real seed and satisfy the next line.
  EXPECT_NE(a, "none");
  EXPECT_NE(a, b);
  EXPECT_EQ(seedOf("--seed 4242"), "4242");
}

}  // namespace

namespace {

TEST(GameBinary, TerminationSignalsSaveTheStore) {
  // A closed terminal (SIGHUP) is a request to quit like the others.
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    // Without --frames the game runs until it is told to stop, so the signal is what ends it.
    tq::testing::GameProcess game({"--headless", "--data-dir", dir.path().string()});
    // The game says when its loop is about to run (its signal handlers are
    // in place by then); only then is it asked to stop.
    ASSERT_TRUE(game.WaitForLine("Headless run without --frames")) << game.log();
    game.Signal(sig);
    const int status = game.Wait();
    // A signal left to its default action would kill the process, and WIFEXITED would be false. A
    // normal exit shows that the game caught the signal and shut down by itself.
    ASSERT_TRUE(WIFEXITED(status)) << game.log();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(dir.path() / "settings.json"));
  }
}

}  // namespace
