/*
 * Checks how the picture quality is read from and saved to a settings store, and how the dynamic
 * scale follows the frame times it is fed. No window or renderer is needed: the stores are filled
 * by hand and the frame times are made up.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/DynamicRenderScale.h"
#include "platform/render/RenderQuality.h"
#include "platform/settings/SettingsStore.h"
#include "platform/testing/Harness.h"

using namespace tq;

namespace {

// A bad value falls back to its own default and is logged, while good values beside it still
// count: a target of 0 becomes 60, yet the stored 0 for shadows is kept.
TEST(RenderQuality, ReadFromTheSettingsStoreWithFallbacks) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> stored;
    RenderQuality want;
    bool logged;
  } cases[] = {
      {"a fresh store: the full look", {}, RenderQuality{}, false},
      {"the lowest settings",
       {{"QualityRenderScale", 50}, {"QualityShadows", 0}, {"QualityPostProcessing", 0}},
       RenderQuality::Lowest(),
       false},
      {"dynamic scale towards 30 fps",
       {{"QualityRenderScale", 80}, {"QualityDynamicScale", 1}, {"QualityTargetFps", 30}},
       {80, true, true, true, 30},
       false},
      {"a scale below half", {{"QualityRenderScale", 10}}, RenderQuality{}, true},
      {"a switch that is neither 0 nor 1", {{"QualityShadows", 2}}, RenderQuality{}, true},
      {"no target frame rate", {{"QualityTargetFps", 0}, {"QualityShadows", 0}}, {100, false, true, false, 60}, true},
  };
  for (const Case& c : cases) {
    // A new harness for each case starts with an empty log, so a message from an earlier case
    // cannot count.
    Harness h;  // captures the log
    SettingsStore store;
    for (const auto& [k, v] : c.stored) store.SetInt(k, v);
    EXPECT_EQ(RenderQuality::Load(store), c.want) << c.what;
    EXPECT_EQ(h.log().Contains("Settings: Quality"), c.logged) << c.what;
  }
}

TEST(RenderQuality, SavedSettingsComeBackAndStayOutOfTheGamesKeys) {
  SettingsStore store;
  RenderQuality q;
  q.renderScalePercent = 75;
  q.postProcessing = false;
  q.dynamicScale = true;
  q.targetFps = 120;
  q.Save(store);
  EXPECT_EQ(RenderQuality::Load(store), q);
  // The search is tied to position 0, so this tests for a prefix.
  for (const auto& [key, value] : store.values()) EXPECT_EQ(key.rfind("Quality", 0), 0u) << key;
}

TEST(DynamicRenderScale, HoldsTheTargetFrameTime) {
  DynamicRenderScale d;
  d.Reset(1.f);
  // Feeds equal frame times against a target of 10 ms, with the scale held between 0.5 and 1.
  auto run = [&](int frames, double ms) {
    for (int i = 0; i < frames; ++i) d.Update(ms, 10.0, 0.5f, 1.f);
    return d.scale();
  };
  EXPECT_FLOAT_EQ(run(29, 20.0), 1.f) << "nothing moves before half a second of frames";
  EXPECT_FLOAT_EQ(run(1, 20.0), 0.95f);
  // 300 frames are ten rounds of 30; nine steps of 0.05 already lead from 0.95 to 0.5.
  EXPECT_FLOAT_EQ(run(300, 20.0), 0.5f) << "down to the lowest, no further";
  EXPECT_FLOAT_EQ(run(300, 9.0), 0.5f) << "just under the target: stays";
  // Two rounds of 30 frames raise it by 0.05 each.
  EXPECT_FLOAT_EQ(run(60, 5.0), 0.6f);
  EXPECT_FLOAT_EQ(run(600, 5.0), 1.f) << "back up to the set scale";
  // A few long frames among quick ones (a load) do not lower it.
  for (int i = 0; i < 30; ++i) d.Update(i % 10 == 0 ? 200.0 : 5.0, 10.0, 0.5f, 1.f);
  // Three frames of 200 ms and 27 of 5 ms average 24.5 ms, so a plain mean would have lowered the
  // scale.
  EXPECT_FLOAT_EQ(d.scale(), 1.f);
  EXPECT_FLOAT_EQ(d.Update(5.0, 10.0, 0.5f, 0.8f), 0.8f) << "the player's own scale is the ceiling";
}

}  // namespace
