#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "vehicle/CarFigures.h"
#include "vehicle/CarTemplates.h"
#include "world/HandlingReport.h"

using namespace tq;

namespace {

// The table the game shows is what the templates really do.
TEST(HandlingReport, CheckedInFiguresMatchTheTemplates) {
  for (int car = 0; car < kCarCount; ++car) {
    const CarFigures m = MeasureOnFlatRoad(car);
    const CarFigures& t = MeasuredFigures(car);
    const std::pair<float, float> pairs[] = {{m.topSpeed, t.topSpeed},
                                             {m.seconds0To15, t.seconds0To15},
                                             {m.coastFraction, t.coastFraction},
                                             {m.brakeStop, t.brakeStop},
                                             {m.turnRate, t.turnRate},
                                             {m.jumpApex, t.jumpApex},
                                             {m.jumpAir, t.jumpAir},
                                             {m.reverseTopSpeed, t.reverseTopSpeed}};
    for (const auto& [measured, table] : pairs)
      EXPECT_NEAR(measured, table, 0.02f + 0.03f * std::fabs(table))
          << "car " << car << ": measure again with --handling-report and update vehicle/CarFigures.cpp";
  }
}

// The median lap of each car, one car per test so they run side by side.
class CarLaps : public ::testing::TestWithParam<int> {};

TEST_P(CarLaps, MedianAutopilotLapMatchesTheTable) {
  const int car = GetParam();
  const float median = MedianAutopilotLap(car);
  const float table = MeasuredFigures(car).medianLap;
  EXPECT_NEAR(median, table, 0.02f * table)
      << "car " << car << " laps in " << median << " s: update vehicle/CarFigures.cpp";
}

// Range leaves out its end, so the cars run from 0 to kCarCount - 1.
INSTANTIATE_TEST_SUITE_P(EveryCar, CarLaps, ::testing::Range(0, kCarCount));

// A sane jump, momentum, brakes that stop, and cars that differ; a dearer
// car never laps slower than a cheaper one and car 4 is the fastest (prices
// rise with the car's index).
TEST(HandlingReport, CarsDriveAsAPlayerExpects) {
  for (int car = 0; car < kCarCount; ++car) {
    const CarFigures& f = MeasuredFigures(car);
    EXPECT_GE(f.jumpApex, 1.f) << car;
    EXPECT_LE(f.jumpApex, 3.f) << car;
    EXPECT_GT(f.jumpAir, 0.f) << car;
    EXPECT_LE(f.jumpAir, 1.5f) << car;
    EXPECT_GE(f.coastFraction, 0.5f) << car;
    EXPECT_GT(f.brakeStop, 0.f) << car;
    EXPECT_LE(f.brakeStop, 2.f) << car;
    // Held on, the brake reverses, at a plausible share of the top speed.
    EXPECT_GT(f.reverseTopSpeed, 2.f) << car;
    EXPECT_LE(f.reverseTopSpeed, 0.4f * f.topSpeed) << car;
    if (car > 0) { EXPECT_LE(f.medianLap, MeasuredFigures(car - 1).medianLap) << car; }
    if (car < kCarCount - 1) { EXPECT_LT(MeasuredFigures(kCarCount - 1).medianLap, f.medianLap) << car; }
    // Character: at least two of top speed, acceleration, steering and jump
    // differ by 5 % or more from every other car.
    for (int other = car + 1; other < kCarCount; ++other) {
      const CarFigures& g = MeasuredFigures(other);
      auto differs = [](float a, float b) { return std::fabs(a - b) >= 0.05f * std::max(a, b); };
      const int traits = differs(f.topSpeed, g.topSpeed) + differs(f.seconds0To15, g.seconds0To15) +
                         differs(f.turnRate, g.turnRate) + differs(f.jumpApex, g.jumpApex);
      EXPECT_GE(traits, 2) << "cars " << car << " and " << other << " feel alike";
    }
  }
}

TEST(HandlingReport, LineCarriesEveryFigure) {
  const std::string line = HandlingReportLine(2, MeasuredFigures(2), {61.f, 102.5f, -1.f});
  for (const char* key :
       {"\"car\":2", "\"name\":\"Green Buggy\"", "\"top_speed_ms\":", "\"seconds_0_to_15_ms\":",
        "\"coast_fraction_after_1s\":", "\"brake_stop_s\":", "\"reverse_top_speed\":", "\"jump_apex_m\":",
        "\"jump_air_s\":", "\"autopilot_lap_s\":{\"0\":61.00,\"7\":102.50,\"17\":-1.00}"})
    EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;
}

TEST(HandlingReport, GamePrintsOneLinePerCarAndExitsZero) {
  // Log output on stderr is dropped, because each line read from the pipe is counted as a car.
  const std::string cmd = std::string(TQ_GAME_BINARY) + " --headless --handling-report 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf{};
  int lines = 0;
  while (std::fgets(buf.data(), buf.size(), p)) {
    const std::string line = buf.data();
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test. The running count is the expected car number, so the order is checked too.
    EXPECT_EQ(line.rfind("{\"car\":" + std::to_string(lines) + ",", 0), 0u) << line;
    ++lines;
  }
  const int status = pclose(p);
  EXPECT_EQ(lines, kCarCount);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The best car must reach exactly 1 in top speed and in jump. Acceleration and handling are held
// to the range above 0 and up to 1.
TEST(HandlingReport, TraitsAreSharesOfTheBestCar) {
  float bestTop = 0.f, bestJump = 0.f;
  for (int car = 0; car < kCarCount; ++car) {
    const CarTraits t = TraitsOf(car);
    for (float v : {t.topSpeed, t.acceleration, t.handling, t.jump}) {
      EXPECT_GT(v, 0.f);
      EXPECT_LE(v, 1.f);
    }
    bestTop = std::max(bestTop, t.topSpeed);
    bestJump = std::max(bestJump, t.jump);
  }
  EXPECT_FLOAT_EQ(bestTop, 1.f);
  EXPECT_FLOAT_EQ(bestJump, 1.f);
}

// The table of the tracks' second lines: each car's autopilot lap with and
// without them, one track per test. A measurement, not a check (the
// track validation checks the gain); run with
// --gtest_also_run_disabled_tests --gtest_filter='*ShortcutTable*'.
class ShortcutTable : public ::testing::TestWithParam<int> {};

TEST_P(ShortcutTable, DISABLED_LapsWithAndWithout) {
  const int track = GetParam();
  for (int car = 0; car < kCarCount; ++car) {
    const float with = AutopilotLapSeconds(track, car), without = AutopilotLapSeconds(track, car, 1.f, 300.f, false);
    std::printf("[shortcuts] track %2d car %d: %6.1f s with, %6.1f s without, %+5.1f s\n", track, car, with, without,
                with - without);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, ShortcutTable, ::testing::Range(0, kTrackCount));

}  // namespace
