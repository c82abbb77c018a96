// The race view with the house's light baked looks like the one lit by the
// full shadow map: the same frame of the countdown drawn both ways, per
// track, compared pixel by pixel. With TQ_TEST_SHOTS set to a folder, both
// pictures are saved there as PNGs.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/testing/XvfbDisplay.h"
#include "platform/window/SdlWindow.h"
#include "support/DrawnOnRequest.h"
#include "support/RaceTestSupport.h"

namespace tq::racetest {
namespace {

using testutil::DrawnOnRequest;

// How far the two pictures may differ: on average over the frame, and the
// share of pixels that differ clearly. Per vertex, a shadow edge is a
// little softer and further off, thin casters (poles, stalks, fence
// pickets) lose their shadows on large faces, and corners gain the contact
// darkening the shadow map never had.
constexpr double kMeanTolerance = 12.0;  // of 255, largest channel difference
constexpr int kClearDifference = 40;     // of 255
constexpr double kClearShareTolerance = 0.06;

class BakedLightLook : public RaceScene, public ::testing::WithParamInterface<int> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(XvfbDisplay::Ensure()) << "Xvfb did not start";
    SdlWindow::Options o;
    o.title = "torquella-baked-light";
    o.vsync = false;
    window_ = SdlWindow::Create(o).release();
    ASSERT_NE(window_, nullptr);
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    renderer_ = engine().AddSubsystem(std::make_unique<DrawnOnRequest>());
  }

  std::vector<std::uint8_t> Draw(bool baked, GlRenderer::Stats& stats) {
    renderer_->gl.options().bakeStaticLight = baked;
    renderer_->draw = true;
    h.RunFrames(2);
    renderer_->draw = false;
    std::vector<std::uint8_t> px;
    int w = 0, hgt = 0;
    EXPECT_TRUE(renderer_->gl.ReadPixels(px, w, hgt));
    stats = renderer_->gl.stats();
    if (const char* dir = std::getenv("TQ_TEST_SHOTS"))
      renderer_->gl.SaveScreenshot(std::string(dir) + "/track" + std::to_string(GetParam()) +
                                   (baked ? "-baked.png" : "-shadow-map.png"));
    return px;
  }

  static SdlWindow* window_;
  DrawnOnRequest* renderer_ = nullptr;
};

SdlWindow* BakedLightLook::window_ = nullptr;

TEST_P(BakedLightLook, CountdownViewMatchesTheShadowMapsWithinTolerance) {
  Settings::SetInt("KeyHintsSeen", 1);  // no key panel fading over the view between the two looks
  EnterRace("race", GetParam(), false);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown") && TextOf("CountDown") == "3"; }, 400));
  GlRenderer::Stats mapped, baked;
  const std::vector<std::uint8_t> a = Draw(false, mapped);
  const std::vector<std::uint8_t> b = Draw(true, baked);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  double sum = 0.0;
  std::size_t clear = 0;
  const std::size_t n = a.size() / 4;
  for (std::size_t i = 0; i < n; ++i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int{a[i * 4 + c]} - int{b[i * 4 + c]}));
    sum += d;
    clear += d > kClearDifference ? 1 : 0;
  }
  const double mean = sum / static_cast<double>(n), share = static_cast<double>(clear) / static_cast<double>(n);
  EXPECT_LE(mean, kMeanTolerance);
  EXPECT_LE(share, kClearShareTolerance);
  // The cars still cast into the map.
  EXPECT_GT(baked.shadowTriangles, 0);
  RecordProperty("mean_difference", std::to_string(mean));
  RecordProperty("clear_share", std::to_string(share));
}

INSTANTIATE_TEST_SUITE_P(Tracks, BakedLightLook, ::testing::Values(0, 7, 13, 17),
                         [](const auto& info) { return "Track" + std::to_string(info.param); });

}  // namespace
}  // namespace tq::racetest
