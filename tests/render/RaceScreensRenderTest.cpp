// The race screens drawn in a real window at a desktop and a phone size:
// every text shown lies inside the window at a size that can be read. With
// TQ_TEST_SHOTS set to a folder, each screen is also saved there as a PNG.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/testing/XvfbDisplay.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIRect.h"
#include "platform/window/SdlWindow.h"
#include "race/RaceMode.h"
#include "support/DrawnOnRequest.h"
#include "support/RaceTestSupport.h"

namespace tq::racetest {
namespace {

using testutil::DrawnOnRequest;

// Takes races to chosen moments and measures the labels on screen at each one, once per window
// size. The suite shares a single SDL window, which is resized before each test. A test builds a
// race, steps frames until the wanted screen is up and calls Look, which turns drawing on for two
// frames, checks the labels' boxes and may save a picture. Laps are made by calling the crossing
// helpers, so a race can end without being driven to its finish.
struct WindowSize {
  int w, h;
  const char* name;
};

class RaceScreensDrawn : public RaceParts, public ::testing::WithParamInterface<WindowSize> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(XvfbDisplay::Ensure()) << "Xvfb did not start";
    SdlWindow::Options o;
    o.title = "torquella-race-screens";
    o.vsync = false;
    // The suite owns the window through a plain static pointer, so TearDownTestSuite must delete
    // it.
    window_ = SdlWindow::Create(o).release();
    ASSERT_NE(window_, nullptr);
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
    // Screen's size is shared by the whole process and still has the last test's value, so it is
    // put back here.
    Screen::SetSize(1280, 720);
  }
  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    const WindowSize s = GetParam();
    SDL_SetWindowSize(window_->sdlWindow(), s.w, s.h);
    // The new size reaches Screen only as events are pumped. This tries up to 100 times, 10 ms
    // apart, so about a second; the assertion below stops the test if the size never arrives.
    for (int i = 0; i < 100 && (Screen::width() != s.w || Screen::height() != s.h); ++i) {
      SDL_Delay(10);
      window_->PumpEvents(engine(), engine().input());
    }
    ASSERT_EQ(Screen::width(), s.w);
    // The engine takes ownership; renderer_ only borrows the pointer so that Look can switch
    // drawing on and off.
    renderer_ = engine().AddSubsystem(std::make_unique<DrawnOnRequest>());
  }

  // Every label shown on the race canvas is inside the window, and its
  // letters are at least `minPixels` tall.
  void Look(const std::string& shot, float minPixels = 13.f) {
    renderer_->draw = true;
    h.RunFrames(2);
    renderer_->draw = false;
    const WindowSize s = GetParam();
    SceneObject* canvas = Named("RaceCanvas");
    // Font sizes are in canvas units, and this factor turns them into window pixels: at 0.5, a
    // size of 26 gives 13, the smallest that passes by default.
    const float scale = canvas->GetComponent<UICanvas>()->scaleFactor();
    for (UIText* text : canvas->GetComponentsInChildren<UIText>()) {
      const UIText& t = *text;
      if (t.text.empty()) continue;
      const UIBox r = t.sceneObject()->GetComponent<UIRect>()->screenRect();
      const std::string name = t.sceneObject()->name() + " \"" + t.text + "\" in " + shot;
      // One pixel of slack on each side: in the 915 wide window a right edge may reach 916.
      EXPECT_GE(r.x, -1.f) << name;
      EXPECT_GE(r.y, -1.f) << name;
      EXPECT_LE(r.x + r.width, static_cast<float>(s.w) + 1.f) << name;
      EXPECT_LE(r.y + r.height, static_cast<float>(s.h) + 1.f) << name;
      EXPECT_GE(t.fontSize * scale, minPixels) << name;
    }
    // The size's name leads the file name, as in phone-race-hud.png, so the two sizes do not
    // overwrite each other's pictures.
    if (const char* dir = std::getenv("TQ_TEST_SHOTS"))
      renderer_->gl.SaveScreenshot(std::string(dir) + "/" + s.name + "-" + shot + ".png");
  }
  void Laps(int n) {
    for (int i = 0; i < n; ++i) {
      CrossHalf(player);
      CrossFinish(player);
    }
  }

  static SdlWindow* window_;
  DrawnOnRequest* renderer_ = nullptr;
};

SdlWindow* RaceScreensDrawn::window_ = nullptr;

TEST_P(RaceScreensDrawn, RaceFromTheFirstCountdownToALoss) {
  Build(0, 2);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown") && TextOf("CountDown") == "2"; }, 400));
  Look("race-countdown-keys");
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(300);
  Laps(1);
  SceneObject* rival = Body(tracks()->op01.get()->tag());
  // The rival crosses the finish three times against the player's one lap, which is why the
  // player's second lap below ends in position 2.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) CrossHalf(rival);
    CrossFinish(rival);
  }
  h.RunFrames(30);
  Look("race-hud");
  menu()->ShowConfiguration();
  Look("race-pause");
  menu()->CloseConfiguration();
  // Backing down the track for a few seconds brings the wrong-way notice.
  h.PressKey(KeyCode::DownArrow);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("WrongWay"); }, 60 * 6));
  Look("race-wrong-way");
  h.ReleaseKey(KeyCode::DownArrow);
  h.RunFrames(200);
  Laps(1);
  ASSERT_EQ(TextOf("PosDisplay"), "Position: 2");
  Look("race-lost");
}

TEST_P(RaceScreensDrawn, TimeTrialWinWithANewBest) {
  Settings::SetInt("KeyHintsSeen", 1);
  // In milliseconds, and stored before Build: the old best of 64 seconds that this short trial has
  // to beat.
  Settings::SetInt("BestTime_time_4", 64000);
  Build(1, 4);
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(240);
  Look("trial-hud");
  Laps(1);
  ASSERT_EQ(TextOf("PosDisplay"), "¡Congrats!");
  Look("trial-new-best");
}

TEST_P(RaceScreensDrawn, LivePositionMidRace) {
  EnterRace("race", 2);
  driver()->reactionSeconds = 1e6f;
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(240);
  ASSERT_EQ(TextOf("PositionLabel"), "3rd");
  Look("race-3rd");
  // No crossing is forced here: the order has to change by itself within 7200 frames.
  ASSERT_TRUE(h.RunUntil([&] { return TextOf("PositionLabel") == "1st"; }, 60 * 120));
  h.RunFrames(120);
  Look("race-1st");
}

// Each test runs once per size, with desktop or phone as its suffix; GoogleTest allows only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Sizes, RaceScreensDrawn,
                         ::testing::Values(WindowSize{1280, 720, "desktop"}, WindowSize{915, 412, "phone"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tq::racetest
