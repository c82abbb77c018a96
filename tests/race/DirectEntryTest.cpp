// The command-line entry into the race: the game binary itself, headless,
// with a fresh data directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"

namespace tq {
namespace {

struct Case {
  const char* mode;
  const char* lockKey;
};

class QuitAfterRace : public ::testing::TestWithParam<Case> {};

TEST_P(QuitAfterRace, PrintsOneResultLineAndExits) {
  TempDir dir;
  const Case c = GetParam();
  const GameRun r =
      RunGame(std::string("--mode ") + c.mode + " --track 0 --car 0 --autoplay --quit-after-race --frames 30000", dir);
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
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
  EXPECT_GT(j["frames"].get<int>(), 600);
  EXPECT_GT(j["sim_per_wall"].get<double>(), 0.0);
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
  const GameRun r = RunGame("--mode free --track 0 --car 0 --autoplay --frames 18000", dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "") << "nothing but a race result goes to standard output";
}

}  // namespace
}  // namespace tq
