// The command-line entry into the race: the game binary itself, headless,
// with a fresh data directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/settings/SettingsStore.h"
#include "race/Replay.h"
#include "support/GameProcess.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace tq {
namespace {

struct Case {
  const char* mode;
  const char* lockKey;
};

class QuitAfterRace : public ::testing::TestWithParam<Case> {};

TEST_P(QuitAfterRace, PrintsOneResultLineAndExits) {
  // Declared before both runs and shared by them, so the first starts with no saved progress and
  // the second finds what the first stored.
  TempDir dir;
  const Case c = GetParam();
  const GameRun r =
      RunGame(std::string("--mode ") + c.mode + " --track 0 --car 0 --autoplay --quit-after-race --frames 30000", dir);
  ASSERT_EQ(r.status, 0) << r.out;
  // Exactly one newline means that nothing else reached standard output, so the whole text can be
  // parsed as one JSON value.
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  // With exceptions turned off, malformed text yields a discarded value, which the next check
  // reports together with the output.
  const auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.out;
  EXPECT_EQ(j["mode"], c.mode);
  EXPECT_EQ(j["track"], 0);
  EXPECT_EQ(j["car"], 0);
  EXPECT_EQ(j["won"], true);
  EXPECT_EQ(j["coins_before"], 0);
  EXPECT_EQ(j["coins_after"], 100);
  EXPECT_EQ(j["lock_key"], c.lockKey);
  EXPECT_EQ(j["lock_value"], 1);
  EXPECT_GT(j["race_time"].get<double>(), 10.0);
  // The bounds only exclude a race that ended at once: ten seconds at 60 frames a second are 600
  // frames.
  EXPECT_GT(j["frames"].get<int>(), 600);
  EXPECT_GT(j["sim_per_wall"].get<double>(), 0.0);
  // The finishing position is checked for the race mode only.
  if (std::string(c.mode) == "race") { EXPECT_EQ(j["position"], 1); }

  // The progress is in the data directory: a second run starts from it.
  const GameRun again =
      RunGame(std::string("--mode ") + c.mode + " --track 0 --car 0 --autoplay --quit-after-race --frames 30000", dir);
  const auto k = nlohmann::json::parse(again.out, nullptr, false);
  ASSERT_FALSE(k.is_discarded()) << again.out;
  EXPECT_EQ(k["coins_before"], 100);
  EXPECT_EQ(k["coins_after"], 200);
}

INSTANTIATE_TEST_SUITE_P(Modes, QuitAfterRace,
                         ::testing::Values(Case{"race", "TrackRaceLock1"}, Case{"time", "TrackTimeLock1"}),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST(DirectEntry, FreeRideRunsFiveMinutesAndExits) {
  TempDir dir;
  // 18000 frames at 60 a second are the 300 seconds of the test's name.
  const GameRun r = RunGame("--mode free --track 0 --car 0 --autoplay --frames 18000", dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "") << "nothing but a race result goes to standard output";
}

// One process can race one track again and again, also after a win.
TEST(DirectEntry, ThenRetryRacesAWonTrackAgain) {
  TempDir dir;
  testing::GameProcess game({"--headless", "--mode", "race", "--track", "0", "--car", "0", "--autoplay", "--then",
                             "retry", "--frames", "60000", "--data-dir", dir.path().string()});
  for (int race = 1; race <= 2; ++race) {
    ASSERT_TRUE(game.WaitForLine("\"won\":true")) << "race " << race << "\n" << game.log();
  }
  // The inner search finds the first race result and the outer one starts from there, so a menu
  // loaded before the first race does not matter, but one between the races fails the test.
  EXPECT_EQ(game.log().find("Scene Menu loaded", game.log().find("Race result:")), std::string::npos);
  game.Signal(SIGTERM);
  // The settings are read only once the process has ended. They must then hold two wins of 100
  // each.
  game.Wait();
  EXPECT_EQ(SettingsStore(dir.path() / "settings.json").GetInt("SavedCash", 0), 200);
}

// The win is saved when it is paid: a kill, a crash or a closed terminal at
// the finish pop-up loses none of it.
TEST(DirectEntry, AWinIsOnDiskWhenTheFinishPopUpShows) {
  struct Case {
    const char* mode;
    const char* lockKey;
    int sig;
  } cases[] = {
      {"race", "TrackRaceLock1", SIGKILL},
      {"time", "TrackTimeLock1", SIGKILL},
      {"race", "TrackRaceLock1", SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + strsignal(c.sig));
    TempDir dir;
    // With "stay" the game remains at the finish, so the signal arrives after the result and not
    // during a shutdown already under way.
    testing::GameProcess game({"--headless", "--mode", c.mode, "--track", "0", "--car", "0", "--autoplay", "--then",
                               "stay", "--frames", "30000", "--data-dir", dir.path().string()});
    ASSERT_TRUE(game.WaitForLine("Race result:"));
    game.Signal(c.sig);
    const int status = game.Wait();
    // SIGKILL cannot be caught, so the status reports death by signal. For SIGHUP the game is
    // expected to handle the signal and exit by itself.
    EXPECT_EQ(WIFSIGNALED(status), c.sig == SIGKILL) << game.log();
    const SettingsStore store(dir.path() / "settings.json");
    EXPECT_EQ(store.GetInt("SavedCash", 0), 100);
    EXPECT_EQ(store.GetInt(c.lockKey, 0), 1);
    EXPECT_EQ(store.GetInt("RaceWon", 0), 1);
  }
}

// Options that name nothing to do are usage errors, not a race that never
// ends or a silent default.
TEST(DirectEntry, UnusableOptionsAreUsageErrors) {
  struct Case {
    const char* args;
    const char* said;
  } cases[] = {
      {"--replay ''", "--replay needs the replay file"},
      {"--mode race --track 0 --car 0 --autoplay --then menuu", "--then must be menu, retry, next or stay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    const GameRun r = RunGame(std::string(c.args) + " --frames 600", dir);
    EXPECT_EQ(r.status, 2) << r.log;
    EXPECT_NE(r.log.find(c.said), std::string::npos) << r.log;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "replays")) << "a race was driven";
  }
}

// Text from a file goes into the log as one line: a replay's version with a
// line break and terminal escapes cannot forge a line or drive the terminal.
TEST(DirectEntry, TextFromAReplayIsLoggedAsOneLine) {
  TempDir dir;
  Replay r;
  r.mode = 1;
  r.gameVersion = "9.9\nerror: forged line\x1b[2J\xc2\x9b";
  r.frames.assign(2, ReplayFrame{1.0 / 60.0, 1.f, {}});
  const auto file = dir.path() / "odd.tqreplay";
  std::ofstream(file, std::ios::binary) << r.Encode();
  const GameRun run = RunGame("--autoplay --replay '" + file.string() + "' --frames 600", dir);
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_NE(run.log.find("another version of the game (9.9\\nerror: forged line\\x1b[2J\\u009b)"), std::string::npos)
      << run.log;
  EXPECT_EQ(run.log.find("\nerror: forged"), std::string::npos);
  EXPECT_EQ(run.log.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace tq
