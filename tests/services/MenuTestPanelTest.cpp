#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusNavigator.h"
#include "services/AdmobManager.h"
#include "services/MenuTest.h"
#include "services/PlayServicesManager.h"
#include "support/AppTestUtil.h"
#include "support/ServiceTestUtil.h"
#include "support/TempDir.h"

using namespace tq;
using namespace tq::testutil;

namespace {

class MenuTestPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tap turns fractions into pixels with the same 1280 by 720, so the two places must agree or
    // taps land beside the buttons.
    Screen::SetSize(1280, 720);
    ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
    // The ad network is replaced before the ad manager is created, so the manager works with this
    // one. A load delay of zero has ads ready without further waiting.
    network = ServiceHub::Get().SetAds(std::make_unique<HouseAdNetwork>());
    network->options().loadDelaySeconds = 0.f;
    games = dynamic_cast<LocalGamesService*>(&ServiceHub::Get().games());
    ads = SceneObject::Create("AdmobManager")->AddComponent<AdmobManager>();
    gps = SceneObject::Create("PlayServicesManager")->AddComponent<PlayServicesManager>();
    panel = SceneObject::Create("MenuTest")->AddComponent<MenuTest>();
    // The references are set before the first frame runs, so the panel has both managers from its
    // start.
    panel->GoogleAdsManager = ads;
    panel->GPSManager = gps;
    h.RunFrames(3);
  }
  // A tap at the centre of a button given in screen fractions.
  void Tap(float x, float y, float w = 0.35f, float hgt = 0.15f) {
    // For the button at 0.1, 0.575 with the default size, the centre is (0.1 + 0.175) * 1280 = 352
    // across and (0.575 + 0.075) * 720 = 468 down.
    const float px = (x + w / 2) * 1280.f, py = (y + hgt / 2) * 720.f;
    // Press and release fall on separate frames, so the panel sees each of them.
    h.FingerDown(1, px, py);
    h.RunFrames(1);
    h.FingerUp(1, px, py);
    h.RunFrames(1);
  }
  Harness h;
  HouseAdNetwork* network = nullptr;
  LocalGamesService* games = nullptr;
  AdmobManager* ads = nullptr;
  PlayServicesManager* gps = nullptr;
  MenuTest* panel = nullptr;
};

TEST_F(MenuTestPanel, ReadoutSettlesAtTheFrameRate) {
  // 300 frames are five seconds of game time, long enough for the displayed rate to settle.
  h.RunFrames(300);
  EXPECT_EQ(panel->FpsText(), "60 fps");
  bool drawn = false;
  // Looks through the commands of the last drawn frame, so the text must really be drawn and not
  // merely be returned by FpsText.
  for (const auto& item : Gui::drawList().commands())
    if (item.text == "60 fps") drawn = true;
  EXPECT_TRUE(drawn);
}

TEST_F(MenuTestPanel, ButtonsActOnTheReferencedManagers) {
  Tap(0.55f, 0.05f);  // "Request\nRewarded Ad": nothing
  EXPECT_EQ(network->showCount(), 0);
  Tap(0.1f, 0.575f);  // "Show\nInterstitial", without the readiness test
  EXPECT_EQ(ads->cantAds, 1);
  EXPECT_EQ(network->showCount(), 1);
  // Closes the ad on show before the test goes on to the other buttons.
  network->PressClose();
  h.RunFrames(2);
  Tap(0.55f, 0.4f);  // "Login"
  EXPECT_EQ(games->authenticationCount, 1);
  // The tap starts another sign-in, and the achievements screen opens when that is answered, hence
  // the extra frame.
  Tap(0.55f, 0.575f);  // "Show\nAchievements"
  h.RunFrames(1);      // the sign-in answers
  EXPECT_EQ(games->screen(), LocalGamesService::ScreenKind::Achievements);
  Tap(0.1f, 0.75f);                         // "Change\nScene"
  EXPECT_EQ(h.engine().activeScene(), "");  // "Menu" is not registered here
  EXPECT_TRUE(h.log().Contains("Scene 'Menu' couldn't be loaded"));
}

// The keys alone work the panel, as every other screen: the highlight rests
// on the button that does nothing, Tab and the arrows move it, Return presses.
TEST_F(MenuTestPanel, KeysMoveTheHighlightAndPress) {
  h.RunFrames(30);  // past the moment in which a new screen's keys wait
  const auto tap = [&](KeyCode k) {
    h.TapKey(k);
    h.RunFrames(2);
  };
  const auto focused = [] {
    UIButton* b = UIFocusNavigator::focused();
    return b ? b->sceneObject()->name() : std::string("<none>");
  };
  EXPECT_EQ(focused(), "RequestRewarded");
  tap(KeyCode::DownArrow);
  tap(KeyCode::DownArrow);
  EXPECT_EQ(focused(), "Login");
  tap(KeyCode::Return);
  EXPECT_EQ(games->authenticationCount, 1);
  tap(KeyCode::LeftArrow);
  EXPECT_EQ(focused(), "RequestInterstitial");
  tap(KeyCode::Tab);
  EXPECT_NE(focused(), "RequestInterstitial");
}

// The developer's way in: --services-menu opens the panel once the services
// are up, on the live managers; the back key and Change Scene lead on to
// the menu.
TEST(ServicesTestMenu, ReachedFromTheCommandLineAndLeftForTheMenu) {
  // Both ways out lead away from the panel, so each gets a complete start of the app with an empty
  // data directory.
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "back key" : "Change Scene");
    TempDir dir;
    apptest::ConsentEndpoint consent;
    apptest::App app(dir.path(), consent, {"--services-menu"});
    ASSERT_TRUE(app.Until([&] {
      // Consent can come up at any point of the wait, so it is accepted from inside the condition,
      // which then looks at the scene.
      if (app.consentShown()) app.AcceptConsent();
      return app.engine().activeScene() == "ServicesTest";
    }));
    app.h().RunFrames(2);
    auto* panel = app.engine().FindObjectOfType<MenuTest>();
    ASSERT_NE(panel, nullptr);
    // Unlike the fixture, nothing is wired here by the test: the panel must have found the
    // managers that the app itself created.
    EXPECT_EQ(panel->GoogleAdsManager.get(), AdmobManager::Instance());
    EXPECT_EQ(panel->GPSManager.get(), PlayServicesManager::Instance());
    EXPECT_FALSE(LoadingMenu::Instance()->sceneObject()->activeSelf());
    if (byKey) {
      app.h().TapKey(KeyCode::Escape);
    } else {
      // The centre of the "Change\nScene" button, which starts at 0.1, 0.75: pixel 352 across and
      // 594 down.
      app.h().FingerDown(1, 0.275f * 1280.f, 0.825f * 720.f);
      app.h().RunFrames(1);
      app.h().FingerUp(1, 0.275f * 1280.f, 0.825f * 720.f);
    }
    ASSERT_TRUE(app.Until([&] { return app.InMenu(); }));
  }
}

}  // namespace
