// The whole game over restarts of the app on one data directory: consent,
// services, the menu with its shop and prompts, the race scene and back.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "game_data/CashValues.h"
#include "game_data/GameCounts.h"
#include "game_data/LoadingMenu.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/app/Application.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "services/AdmobManager.h"
#include "services/GDPRManager.h"
#include "services/PlayServicesManager.h"
#include "support/AppTestUtil.h"
#include "support/MenuTestUtil.h"
#include "support/ServiceTestUtil.h"
#include "support/TempDir.h"

using namespace tq;
using namespace tq::menutest;
using namespace tq::testutil;
using namespace tq::apptest;

namespace {

TEST(GameFlow, ProgressOverRestarts) {
  TempDir dir;
  ConsentEndpoint consent;

  {  // First start: consent asked, accepted and saved; the fresh state.
    App app(dir.path(), consent);
    ASSERT_TRUE(app.Until([&] { return app.consentShown(); }));
    EXPECT_EQ(consent.requests(), 1);
    app.AcceptConsent();
    ASSERT_TRUE(app.ReachMenu());
    // The menu is up: its loading overlay is down and the player signed in.
    EXPECT_FALSE(LoadingMenu::Instance()->sceneObject()->activeSelf());
    auto& games = dynamic_cast<LocalGamesService&>(ServiceHub::Get().games());
    EXPECT_TRUE(games.signedIn());
    EXPECT_EQ(games.authenticationCount, 1);
    EXPECT_EQ(Settings::GetInt("GDPR_UserGaveConsent", 0), 1);
    EXPECT_EQ(Settings::GetInt("CarLock0", 0), 1);
    EXPECT_EQ(app.cars().unlockedCarList, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(app.menu().musicMenu->isPlaying());
    EXPECT_EQ(app.menu().CashDisplay->text, "$0 ");
    EXPECT_EQ(app.OpenTracksIn(0), std::vector<int>{0});
    ASSERT_TRUE(app.Until([&] { return app.menu().popUp() == Pop::MainMenu; }));
    EXPECT_EQ(app.OpenTracksIn(1), std::vector<int>{0});

    // A won race on track 0, then back in the menu.
    ASSERT_TRUE(app.Until([&] { return app.menu().popUp() == Pop::MainMenu; }));
    app.WinRace(0);
    EXPECT_EQ(app.menu().CashDisplay->text, "$100 ");
    EXPECT_EQ(app.OpenTracksIn(0), (std::vector<int>{0, 1}));
    ASSERT_TRUE(app.Until([&] { return app.menu().popUp() == Pop::MainMenu; }));
    EXPECT_EQ(app.OpenTracksIn(1), std::vector<int>{0});
    ASSERT_TRUE(app.Until([&] { return app.menu().popUp() == Pop::MainMenu; }));

    // Car 1 for 400 coins: with 399 the no-coins pop-up, with 400 it is ours.
    ASSERT_TRUE(app.StepTo(1));
    app.cash().increaseCash(299);
    app.h().RunFrames(1);
    EXPECT_EQ(app.menu().CashDisplay->text, "$399 ");
    app.Control(app.menu().MenuButtons, "CarUnlockButton")->Click();
    EXPECT_EQ(app.menu().popUp(), Pop::NoCoinsPopUp);
    EXPECT_TRUE(Shown(app.menu().noCoinsPopUp));
    EXPECT_EQ(app.cash().TotalCash, 399);
    app.Control(app.menu().noCoinsPopUp, "CloseButton")->Click();
    app.cash().increaseCash(1);
    app.Control(app.menu().MenuButtons, "CarUnlockButton")->Click();
    EXPECT_EQ(app.cash().TotalCash, 0);
    EXPECT_EQ(app.menu().CashDisplay->text, "$0 ");
    EXPECT_TRUE(app.menu().CarSelectionButton->activeSelf());
    EXPECT_FALSE(app.menu().CarUnlockButton->activeSelf());
    bool logged = false;
    for (const auto& r : app.analytics().records())
      if (r.name == "IAP" && r.parameters.size() == 1 && r.parameters[0].name == "BuyCar" &&
          std::get<std::string>(r.parameters[0].value) == "1")
        logged = true;
    EXPECT_TRUE(logged);

    // Car 2 for five videos.
    ASSERT_TRUE(app.StepTo(2));
    EXPECT_EQ(menutext::Get(app.menu().PriceCashDisplay.get()), "0/5 Videos");
    for (int v = 1; v <= 5; ++v) {
      SCOPED_TRACE(v);
      app.WatchVideo(app.Control(app.menu().MenuButtons, "WatchVideoCar"));
      EXPECT_EQ(menutext::Get(app.menu().PriceCashDisplay.get()), std::to_string(v) + "/5 VIDEOS");
      EXPECT_EQ(app.cars().unlockedCarList[2], v == 5);
    }
    EXPECT_FALSE(app.menu().WatchVideoCar->activeSelf());
    EXPECT_TRUE(app.menu().CarSelectionButton->activeSelf());
    EXPECT_EQ(Settings::GetInt("CarLock2", 0), 1);

    // FREE $100 gives $100 whatever car is in the centre: the car just
    // unlocked with videos, one still waiting for its videos, or car 0.
    for (int car : {2, 4, 0}) {
      SCOPED_TRACE(car);
      ASSERT_TRUE(app.StepTo(car));
      const std::int32_t before = app.cash().TotalCash;
      app.WatchVideo(app.Control(app.menu().MenuButtons, "FreeCoinsButton"));
      EXPECT_EQ(app.menu().popUp(), Pop::RewardPopUp);
      EXPECT_TRUE(Shown(app.menu().rewardPopUp));
      EXPECT_EQ(app.cash().TotalCash, before + 100);
      EXPECT_EQ(Settings::GetInt("CarReward" + std::to_string(car), 0), car == 2 ? 5 : 0);
      app.h().TapKey(KeyCode::Escape);
      app.h().RunFrames(1);
      EXPECT_EQ(app.menu().popUp(), Pop::MainMenu);
    }
    EXPECT_EQ(app.cash().TotalCash, 300);
    int videoEvents = 0;
    for (const auto& r : app.analytics().records())
      videoEvents += r.kind == "event" && r.name == "rewardMainMenu" && r.parameters.empty() ? 1 : 0;
    EXPECT_EQ(videoEvents, 8);  // one per press of a video control

    app.menu().SoundOff();
  }

  {  // After a restart everything is still there, and no consent is asked.
    App app(dir.path(), consent);
    ASSERT_TRUE(app.ReachMenu());
    EXPECT_EQ(consent.requests(), 1);
    EXPECT_FALSE(app.consentShown());
    EXPECT_EQ(app.menu().CashDisplay->text, "$300 ");
    EXPECT_EQ(app.cars().unlockedCarList, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(Settings::GetInt("CarReward2", 0), 5);
    EXPECT_FALSE(app.menu().musicMenu->isPlaying());
    EXPECT_TRUE(app.menu().soundOff->activeSelf());
    ASSERT_TRUE(app.StepTo(1));
    EXPECT_TRUE(app.menu().CarSelectionButton->activeSelf());
    EXPECT_EQ(app.OpenTracksIn(0), (std::vector<int>{0, 1}));
  }
}

// Seven wins in one run bring the rate prompt; after following it, never again.
TEST(GameFlow, RatePromptAfterTheSeventhWin) {
  TempDir dir;
  ConsentEndpoint consent;
  {
    App app(dir.path(), consent);
    GiveStorePages();
    ASSERT_TRUE(app.ReachMenu(true));
    for (int win = 1; win <= 7; ++win) {
      SCOPED_TRACE(win);
      app.WinRace(0);
      EXPECT_EQ(app.menu().popUp() == Pop::RatePopUp, win == 7);
      if (win < 7) {
        ASSERT_TRUE(app.Until([&] { return app.menu().popUp() == Pop::MainMenu; }));
      }
    }
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    app.Control(app.menu().ratePopUp, "RateButton")->Click();
    EXPECT_EQ(opened, std::vector<std::string>{ServiceHub::Get().build().Get("store_page_url")});
    app.engine().SetFocus(false);
    app.engine().SetFocus(true);
    EXPECT_EQ(app.menu().popUp(), Pop::ThanksRate);
    app.menu().HideRewardedRatePopUp();
    app.WinRace(0);  // the eighth: no prompt again in this run
    EXPECT_EQ(app.menu().popUp(), Pop::MainMenu);
  }
  {
    App app(dir.path(), consent);
    ASSERT_TRUE(app.ReachMenu());
    for (int win = 1; win <= 7; ++win) app.WinRace(0);
    EXPECT_EQ(app.menu().popUp(), Pop::MainMenu);
    EXPECT_FALSE(Shown(app.menu().ratePopUp));
  }
}

// The new-game prompt: switched on remotely, needs a win in the run and the
// total of wins; pays at once and never comes back once followed.
TEST(GameFlow, NewGamePrompt) {
  TempDir dir;
  ConsentEndpoint consent;
  consent.server().Text("/config", 200, R"({"crosspromo_newgame_enabled": 1, "crosspromo_newgame_frequency": 2})");
  const std::vector<std::string> remote = {"--remote-config", consent.server().url("/config")};
  {  // Switched off by default.
    App app(dir.path(), consent);
    ASSERT_TRUE(app.ReachMenu(true));
    for (int win = 1; win <= 3; ++win) {
      app.WinRace(0);
      EXPECT_EQ(app.menu().popUp(), Pop::MainMenu);
    }
  }
  {  // Switched on: nothing before the first win of this run, then the prompt.
    App app(dir.path(), consent, remote);
    GiveStorePages();
    ASSERT_TRUE(app.ReachMenu());
    EXPECT_EQ(app.menu().popUp(), Pop::MainMenu);
    const int before = app.cash().TotalCash;
    app.WinRace(0);
    ASSERT_EQ(app.menu().popUp(), Pop::NewGamePopUp);
    int balanceWhenOpened = -1;
    Application::SetUrlOpener([&](const std::string&) {
      balanceWhenOpened = app.cash().TotalCash;
      return true;
    });
    app.Control(app.menu().newGamePopUp, "GetButton")->Click();
    EXPECT_EQ(balanceWhenOpened, before + 100 + 1000);
    app.engine().SetFocus(false);
    app.engine().SetFocus(true);
    EXPECT_EQ(app.menu().popUp(), Pop::ThanksRate);
    EXPECT_TRUE(Shown(app.menu().textThanksReward));
  }
  {  // Followed: never again.
    App app(dir.path(), consent, remote);
    ASSERT_TRUE(app.ReachMenu());
    app.WinRace(0);
    EXPECT_EQ(app.menu().popUp(), Pop::MainMenu);
  }
}

// A second visit to the menu keeps the shared state; duplicates go away.
TEST(GameFlow, KeptManagersSurviveTheMenuReload) {
  TempDir dir;
  ConsentEndpoint consent;
  App app(dir.path(), consent);
  ASSERT_TRUE(app.ReachMenu(true));
  DataManager* data = DataManager::Instance();
  app.StepTo(2);
  // Bought: a locked car is never raced from the menu.
  Settings::SetInt("CarLock2", 1);
  app.cars().setCarUnlocked(true);
  app.WinRace(0);
  EXPECT_EQ(DataManager::Instance(), data);
  EXPECT_EQ(app.engine().FindObjectsOfType<DataManager>().size(), 1u);
  EXPECT_EQ(app.engine().FindObjectsOfType<LoadingMenu>(true).size(), 1u);
  EXPECT_EQ(data->racesWonsInSession, 1);
  EXPECT_EQ(app.cars().carSelected, data->actualCar);
}

}  // namespace

namespace {

// The built-in player goes from an empty data directory through consent and
// the menu (car, mode, track) to a finished race and its result line.
TEST(GameFlow, AutoplayFromConsentToAFinishedRace) {
  TempDir dir;
  const std::string cmd = std::string("'") + TQ_GAME_BINARY + "' --headless --autoplay --quit-after-race --data-dir '" +
                          dir.path().string() + "' 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << out;
  }
  std::size_t at = 0;
  for (const char* line : {"Scene Consent loaded", "Autoplay: pressing the consent pop-up's Accept",
                           "Scene Menu loaded", "Autoplay: pressing the car's select", "Autoplay: pressing race mode",
                           "Autoplay: pressing track 1", "Scene HouseTrack loaded", "{\"mode\":\"race\",\"track\":0"}) {
    const std::size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
    at = found;
  }
}

}  // namespace
