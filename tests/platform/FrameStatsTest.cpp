/*
 * Checks how frame times are gathered and summed up, first on FrameStats alone, then through
 * FrameMonitor in an engine, and last in the output of the built game. FrameMonitor works with two
 * clocks: the engine's decides when the first second is over, while the one handed to it measures
 * how long each frame took. The tests drive them separately, so expected counts follow from engine
 * frames and expected times from the wall clock.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/Harness.h"
#include "platform/time/FrameMonitor.h"
#include "platform/time/FrameStats.h"
#include "platform/ui/Gui.h"
#include "support/TempDir.h"

using namespace tq;

namespace {

TEST(FrameStats, SummaryOfARun) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> frames;  // count, ms
    // Field order is frames, median, 99th percentile, longest, fps of the slowest hundredth, then
    // the shares over the 60 and 30 fps limits. In the second row the slowest 1% of 200 frames is
    // the two at 40 ms, hence 1000 / 40 = 25 fps, and (98 + 2) / 200 = 0.5 miss 60 fps.
    FrameStats::Summary want;
  } cases[] = {
      {"one hitch in a hundred", {{99, 10.0}, {1, 50.0}}, {100, 10.0, 10.0, 50.0, 20.0, 0.01, 0.01}},
      {"half the frames miss 60 fps", {{100, 8.0}, {98, 20.0}, {2, 40.0}}, {200, 8.0, 20.0, 40.0, 25.0, 0.5, 0.01}},
      {"at the 60 fps line is not over it", {{10, 16.7}, {10, 16.8}}, {20, 16.7, 16.8, 16.8, 1000.0 / 16.8, 0.5, 0.0}},
      {"a single frame", {{1, 5.0}}, {1, 5.0, 5.0, 5.0, 200.0, 0.0, 0.0}},
      {"nothing measured", {}, {0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    FrameStats st;
    for (const auto& [n, ms] : c.frames)
      for (int i = 0; i < n; ++i) st.Add(ms);
    const FrameStats::Summary s = st.Summarise();
    EXPECT_EQ(s.frames, c.want.frames) << c.what;
    // Median, percentile and low fps may be off by 0.5%, as times are grouped in bins; the longest
    // frame and the shares must be exact. With nothing measured the margin is 0 too, so a division
    // by zero frames would show.
    EXPECT_NEAR(s.medianMs, c.want.medianMs, c.want.medianMs * 0.005) << c.what;
    EXPECT_NEAR(s.p99Ms, c.want.p99Ms, c.want.p99Ms * 0.005) << c.what;
    EXPECT_DOUBLE_EQ(s.maxMs, c.want.maxMs) << c.what;
    EXPECT_NEAR(s.low1PercentFps, c.want.low1PercentFps, c.want.low1PercentFps * 0.005) << c.what;
    EXPECT_DOUBLE_EQ(s.over16Share, c.want.over16Share) << c.what;
    EXPECT_DOUBLE_EQ(s.over33Share, c.want.over33Share) << c.what;
  }
}

TEST(FrameStats, BinsKeepNeighbouringTimesApart) {
  // 8.0 and 8.2 ms must not share a bin: the median of a mix would drift.
  FrameStats st;
  // With 51 against 49 the middle of the sorted times is still 8.0, only just; a shared bin would
  // pull it towards 8.2.
  for (int i = 0; i < 51; ++i) st.Add(8.0);
  for (int i = 0; i < 49; ++i) st.Add(8.2);
  EXPECT_NEAR(st.Summarise().medianMs, 8.0, 0.01);
  st.Add(-3.0);  // a clock step backwards counts as an instant frame, not as garbage
  EXPECT_EQ(st.Summarise().frames, 101);
  EXPECT_EQ(st.ToJson().rfind("{\"frame_stats\":{\"frames\":101,\"median_ms\":8.", 0), 0u) << st.ToJson();
}

TEST(FrameMonitor, SkipsTheFirstSecondAndShowsTheOverlayOnF3) {
  Harness h;
  double wall = 0.0;
  auto* monitor = h.engine().AddSubsystem(std::make_unique<FrameMonitor>([&wall] { return wall; }));
  auto frame = [&](double ms) {
    // Moves only the measured clock; RunFrames moves the engine's by 1/60 s. After 60 frames of 10
    // ms the wall clock reads 0.6 s, but the engine's first second is over.
    wall += ms / 1000.0;
    h.RunFrames(1);
  };
  for (int i = 0; i < 60; ++i) frame(10.0);  // the first second of the engine's clock
  EXPECT_EQ(monitor->stats().frames(), 0);
  for (int i = 0; i < 100; ++i) frame(12.0);
  EXPECT_EQ(monitor->stats().frames(), 100);
  EXPECT_NEAR(monitor->stats().Summarise().medianMs, 12.0, 0.01);

  EXPECT_FALSE(monitor->overlayShown());
  h.PressKey(KeyCode::F3);
  frame(12.0);
  EXPECT_TRUE(monitor->overlayShown());
  // 1000 / 12.0 is 83.3, shown as 83 fps.
  EXPECT_EQ(monitor->overlayText(), "83 fps  12.0 ms  (max 12.0 ms)");
  bool drawn = false;
  for (const UIDrawCommand& c : Gui::drawList().commands()) drawn = drawn || c.text == monitor->overlayText();
  EXPECT_TRUE(drawn);
  // The key has to come up for a frame, so that the second press counts as a new one and switches
  // the overlay off.
  h.ReleaseKey(KeyCode::F3);
  frame(12.0);
  h.PressKey(KeyCode::F3);
  frame(12.0);
  EXPECT_FALSE(monitor->overlayShown());
}

TEST(FrameMonitor, GameBinaryPrintsFrameStatsAtExit) {
  TempDir dir;
  const std::string cmd = std::string(TQ_GAME_BINARY) + " --headless --frames 150 --frame-stats --data-dir " +
                          dir.path().string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  EXPECT_EQ(pclose(p), 0);
  // 150 frames of 1/60 s: the 90 after the first second are counted.
  EXPECT_NE(out.find("{\"frame_stats\":{\"frames\":90,"), std::string::npos) << out;
}

}  // namespace
