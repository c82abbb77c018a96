// The game played with a pad alone, through the real window's controller
// events (a virtual pad under Xvfb): from a new data folder through consent,
// the menu and its car carousel, a race with its start interstitial, the
// pause and its Options sheet, the finish pop-up, back to the menu and its
// exit pop-up. With TQ_TEST_SHOTS set to a folder, the highlight on the
// screens it passes is saved there as PNGs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "front_end/ControlsPanel.h"
#include "front_end/OptionsPanel.h"
#include "game_data/GameSettings.h"
#include "platform/time/Time.h"
#include "platform/ui/UIFocusNavigator.h"
#include "race/TrackManager.h"
#include "support/AppTestUtil.h"
#include "support/DrawnOnRequest.h"
#include "support/PadDriver.h"
#include "support/PadWindow.h"
#include "support/TempDir.h"
#include "vehicle/Vehicle.h"

using namespace tq;
using namespace tq::menutest;
using namespace tq::testutil;
using namespace tq::apptest;
using tq::padtest::PadDriver;
using tq::padtest::PadWindow;

namespace {

std::string PadFocused() {
  UIButton* b = UIFocusNavigator::focused();
  return b ? b->sceneObject()->name() : "<none>";
}

class PadFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<App>(dir_.path(), consent_);
    app_->closeAds = false;
    ASSERT_TRUE(w_.Open(app_->h()));
    pad_ = std::make_unique<VirtualPad>();
    ASSERT_TRUE(w_.Until([] { return Input::firstPad() != nullptr; }, 10));
    if (const char* dir = std::getenv("TQ_TEST_SHOTS")) {
      shots_ = dir;
      renderer_ = app_->engine().AddSubsystem(std::make_unique<testutil::DrawnOnRequest>());
    }
  }
  void TearDown() override {
    pad_.reset();
    w_.Close();
  }

  App& app() { return *app_; }
  void Shot(const std::string& name) {
    if (!renderer_) return;
    renderer_->draw = true;
    w_.Frames(2);
    renderer_->draw = false;
    renderer_->gl.SaveScreenshot(shots_ + "/pad-" + name + ".png");
  }
  // A button pressed once the screen has settled, as a player reading it would.
  void Press(PadButton b) {
    w_.Frames(static_cast<int>((UIFocusNavigator::kSettleSeconds + 0.05) / Time::unscaledDeltaTime()) + 1);
    w_.Tap(*pad_, b);
  }
  bool Until(const std::function<bool()>& done, int maxFrames = 1800) { return w_.Until(done, maxFrames); }
  // Runs until `done`, answering every house interstitial with `close` once
  // it has been on screen a moment.
  bool UntilPastAds(const std::function<bool()>& done, PadButton close) {
    int adFrames = 0;
    return Until([&] {
      const bool ad = app().ads().screen().kind == HouseAdNetwork::ScreenKind::Interstitial;
      adFrames = ad ? adFrames + 1 : 0;
      if (adFrames > 40) {
        w_.Tap(*pad_, close);
        adFrames = 0;
      }
      return done();
    });
  }
  bool MainMenuUp() {
    return app().InMenu() && app().menu().popUp() == Pop::MainMenu && Shown(app().menu().MenuButtons);
  }
  bool Paused() {
    auto* race = app().engine().FindObjectOfType<FinishRaceOption>();
    return race && race->popUpActive == FinishRaceOption::PopUpType::ConfigurationPopUp && Time::timeScale() == 0.f;
  }

  TempDir dir_;
  ConsentEndpoint consent_;
  std::unique_ptr<App> app_;
  PadWindow w_;
  std::unique_ptr<VirtualPad> pad_;
  testutil::DrawnOnRequest* renderer_ = nullptr;
  std::string shots_;
};

TEST_F(PadFlow, NewPlayerRacesAndComesBackWithThePadAlone) {
  // Consent: the highlight starts on the policy, one step from Accept.
  ASSERT_TRUE(Until([&] { return app().consentShown(); }));
  w_.Frames(30);
  EXPECT_EQ(PadFocused(), "PrivacyButton");
  Press(PadButton::DPadRight);
  EXPECT_EQ(PadFocused(), "AcceptButton");
  Shot("consent");
  Press(PadButton::A);
  EXPECT_EQ(Settings::GetInt("GDPR_UserGaveConsent", 0), 1);

  // The menu, past its opening interstitial (closed with A). The shoulder
  // buttons step the carousel; the highlight follows the centre car.
  ASSERT_TRUE(UntilPastAds([&] { return MainMenuUp(); }, PadButton::A));
  w_.Frames(30);
  EXPECT_EQ(PadFocused(), "CarSelectionButton");
  Press(PadButton::RightShoulder);
  ASSERT_TRUE(Until([&] { return app().cars().carSelected == 1; }, 120));
  w_.Frames(30);
  EXPECT_NE(PadFocused(), "CarSelectionButton") << "the second car is locked";
  Shot("carousel");
  Press(PadButton::LeftShoulder);
  ASSERT_TRUE(Until([&] { return app().cars().carSelected == 0; }, 120));
  w_.Frames(30);
  EXPECT_EQ(PadFocused(), "CarSelectionButton");
  Press(PadButton::A);
  ASSERT_TRUE(Until([&] { return app().menu().popUp() == Pop::ModePopUp && Shown(app().menu().modeSelection); }));
  w_.Frames(30);
  EXPECT_EQ(PadFocused(), "RaceModeButton");
  // B goes back a step, A again goes on.
  Press(PadButton::B);
  EXPECT_EQ(app().menu().popUp(), Pop::MainMenu);
  Press(PadButton::A);
  ASSERT_TRUE(Until([&] { return app().menu().popUp() == Pop::ModePopUp && Shown(app().menu().modeSelection); }));
  Press(PadButton::A);
  ASSERT_TRUE(Shown(app().menu().trackRaceSelection));
  EXPECT_EQ(PadFocused(), "Track00");
  Press(PadButton::A);
  EXPECT_EQ(DataManager::Instance()->actualMode, 0);

  // The race: its start interstitial goes with B.
  bool sawAd = false;
  ASSERT_TRUE(UntilPastAds(
      [&] {
        sawAd = sawAd || (app().engine().activeScene() == "HouseTrack" &&
                          app().ads().screen().kind == HouseAdNetwork::ScreenKind::Interstitial);
        SceneObject* controls = TrackManager::Instance() ? TrackManager::Instance()->controls.get() : nullptr;
        return controls && controls->activeInHierarchy();
      },
      PadButton::B));
  EXPECT_TRUE(sawAd);
  auto* race = app().engine().FindObjectOfType<FinishRaceOption>(true);
  SceneObject* finish = race->FinishUI.get();
  auto car = [] { return Vehicle::OfCar(TrackManager::Instance()->car.get()); };
  ASSERT_TRUE(Until([&] { return car() && car()->controllable; }, 60 * 20));

  // Start pauses; in the pause the pad reaches the Options sheet, where A
  // turns the music down; B closes the sheet, then the pause.
  PadDriver thumb(*pad_);
  Until(
      [&] {
        thumb.Step(*car(), Time::deltaTime());
        return false;
      },
      120);
  thumb.Release();
  Press(PadButton::Start);
  ASSERT_TRUE(Paused());
  EXPECT_EQ(PadFocused(), "CloseButton");
  const int volume = GameSettings::musicVolume();
  Press(PadButton::DPadUp);
  EXPECT_EQ(PadFocused(), "ControlsButton");
  Press(PadButton::DPadUp);
  ASSERT_EQ(PadFocused(), "OptionsButton");
  Shot("pause");
  Press(PadButton::A);
  auto* optionsPanel = app().engine().FindObjectOfType<OptionsPanel>(true);
  SceneObject* options = optionsPanel ? optionsPanel->sceneObject() : nullptr;
  ASSERT_TRUE(options && options->activeInHierarchy());
  EXPECT_EQ(PadFocused(), "OptionsCloseButton");
  Press(PadButton::DPadUp);
  EXPECT_EQ(PadFocused(), "GhostButton");
  Press(PadButton::DPadUp);
  EXPECT_EQ(PadFocused(), "VolumeUp");
  Press(PadButton::DPadLeft);
  ASSERT_EQ(PadFocused(), "VolumeDown");
  Shot("options");
  Press(PadButton::A);
  EXPECT_EQ(GameSettings::musicVolume(), volume - GameSettings::kVolumeStep);
  Press(PadButton::B);
  EXPECT_FALSE(options->activeInHierarchy());
  EXPECT_TRUE(Paused()) << "B closes the sheet only";
  Press(PadButton::B);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Time::timeScale(), 1.f);

  // Driven with the stick and triggers to the finish.
  ASSERT_TRUE(Until(
      [&] {
        if (Vehicle* v = car(); v && v->controllable) thumb.Step(*v, Time::deltaTime());
        return finish->activeInHierarchy();
      },
      240 * 60))
      << "the pad did not bring the car round";
  thumb.Release();

  // The finish pop-up: the highlight rests on going on; left, past the
  // replay, reaches Menu.
  w_.Frames(30);
  const std::string onwards = PadFocused();
  EXPECT_TRUE(onwards == "NextRaceButton" || onwards == "RetryButton") << onwards;
  Press(PadButton::DPadLeft);
  EXPECT_EQ(PadFocused(), "WatchReplayButton");
  Press(PadButton::DPadLeft);
  EXPECT_EQ(PadFocused(), "MenuButton");
  Shot("finish");
  Press(PadButton::A);
  ASSERT_TRUE(UntilPastAds([&] { return MainMenuUp(); }, PadButton::A));
  EXPECT_EQ(app().cash().TotalCash, onwards == "NextRaceButton" ? 100 : 0);

  // B on the main menu asks whether to leave; B again stays.
  Press(PadButton::B);
  EXPECT_EQ(app().menu().popUp(), Pop::ExitPopUp);
  EXPECT_TRUE(Shown(app().menu().quitPopUp));
  Shot("exit");
  Press(PadButton::B);
  EXPECT_EQ(app().menu().popUp(), Pop::MainMenu);
  EXPECT_FALSE(Shown(app().menu().quitPopUp));
}

// B acts on the screen on top only (a reward video closes, the menu
// beneath stays); the Controls panel takes a new button from the pad, and
// B closes the panel, then the settings.
TEST_F(PadFlow, BackOverScreensAndRebindingWithThePad) {
  ASSERT_TRUE(Until([&] {
    if (app().consentShown()) app().AcceptConsent();
    if (app().ads().screen().kind == HouseAdNetwork::ScreenKind::Interstitial) app().ads().PressClose();
    return MainMenuUp();
  }));
  app().ads().options().rewardVideoSeconds = 5.f;
  ASSERT_TRUE(Until([&] { return AdmobManager::Instance()->IsRewardedVideoReady(); }));
  app().Control(app().menu().MenuButtons, "FreeCoinsButton")->Click();
  ASSERT_EQ(app().ads().screen().kind, HouseAdNetwork::ScreenKind::RewardVideo);
  Press(PadButton::B);
  EXPECT_EQ(app().ads().screen().kind, HouseAdNetwork::ScreenKind::None);
  w_.Frames(36);
  EXPECT_EQ(app().menu().popUp(), Pop::MainMenu);
  EXPECT_FALSE(Shown(app().menu().quitPopUp));
  EXPECT_EQ(app().cash().TotalCash, 0) << "closed before the end: no reward";

  UIFocusNavigator::Focus(app().Control(app().menu().MenuButtons, "SettingsButton"));
  Press(PadButton::A);
  ASSERT_EQ(app().menu().popUp(), Pop::ConfigurationPopUp);
  UIFocusNavigator::Focus(app().Control(app().menu().configPopUp, "ControlsButton"));
  Press(PadButton::A);
  auto* controls = app().engine().FindObjectOfType<ControlsPanel>();
  ASSERT_NE(controls, nullptr);
  const std::string cell = ControlBindings::StoreKey({DriveAction::Jump, ControlBindings::Device::Pad, 0});
  UIFocusNavigator::Focus(app().Control(app().menu().configPopUp, cell));
  Press(PadButton::A);
  ASSERT_TRUE(controls->capturing()) << "the A that chose the cell is not the answer";
  w_.Tap(*pad_, PadButton::X);
  EXPECT_FALSE(controls->capturing());
  EXPECT_EQ(ControlBindings::Load().pad(DriveAction::Jump, 0), PadInput::X);
  Press(PadButton::B);
  EXPECT_FALSE(controls->sceneObject()->activeInHierarchy());
  EXPECT_EQ(app().menu().popUp(), Pop::ConfigurationPopUp);
  Press(PadButton::B);
  EXPECT_EQ(app().menu().popUp(), Pop::MainMenu);
}

}  // namespace
