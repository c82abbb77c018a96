// The game played from the keyboard alone, with real key events: from a new
// data folder through consent, the menu, a race with its start interstitial
// and the finish pop-up, back to the menu; and the back key over the screens
// the services put on top.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "race/TrackManager.h"
#include "services/PrivacyPanel.h"
#include "support/AppTestUtil.h"
#include "support/KeyDriver.h"
#include "support/TempDir.h"

using namespace tq;
using namespace tq::menutest;
using namespace tq::testutil;
using namespace tq::apptest;

namespace {

std::string Focused() {
  UIButton* b = UIFocusNavigator::focused();
  return b ? b->sceneObject()->name() : "<none>";
}

// A key pressed once the screen has settled, as a player reading it would.
void Press(Harness& h, KeyCode k) {
  h.RunSeconds(UIFocusNavigator::kSettleSeconds + 0.05);
  h.TapKey(k);
  h.RunFrames(1);
}

// Runs until `done`, answering every house interstitial with `closeKey`
// once it has been on screen a moment.
bool UntilPastAds(App& app, const std::function<bool()>& done, KeyCode closeKey, int maxFrames = 1800) {
  int adFrames = 0;
  bool held = false;
  return RunUntilAnswered(
      app.h(),
      [&] {
        if (held) app.engine().input().QueueKey(closeKey, false);
        held = false;
        const bool ad = app.ads().screen().kind == HouseAdNetwork::ScreenKind::Interstitial;
        adFrames = ad ? adFrames + 1 : 0;
        if (adFrames > 40) {
          app.engine().input().QueueKey(closeKey, true);
          held = true;
          adFrames = 0;
        }
        return done();
      },
      maxFrames);
}

bool MainMenuUp(App& app) {
  return app.InMenu() && app.menu().popUp() == Pop::MainMenu && Shown(app.menu().MenuButtons);
}

TEST(KeyboardFlow, NewPlayerRacesAndComesBackWithTheKeysAlone) {
  TempDir dir;
  ConsentEndpoint consent;
  App app(dir.path(), consent);
  app.closeAds = false;
  Harness& h = app.h();

  // Consent: the highlight starts on the policy, one step from Accept.
  ASSERT_TRUE(app.Until([&] { return app.consentShown(); }));
  h.RunSeconds(0.5);
  EXPECT_EQ(Focused(), "PrivacyButton");
  Press(h, KeyCode::Return);
  PrivacyPanel* policy = PrivacyPanel::Instance();
  ASSERT_TRUE(policy && policy->shown());
  Press(h, KeyCode::DownArrow);
  EXPECT_GT(policy->topLine(), 0);
  Press(h, KeyCode::Escape);
  EXPECT_FALSE(policy->shown());
  EXPECT_TRUE(app.consentShown());
  EXPECT_EQ(Focused(), "PrivacyButton");
  Press(h, KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "AcceptButton");
  Press(h, KeyCode::Return);
  EXPECT_EQ(Settings::GetInt("GDPR_UserGaveConsent", 0), 1);

  // The menu, past its opening interstitial (closed with Return).
  ASSERT_TRUE(UntilPastAds(
      app, [&] { return MainMenuUp(app); }, KeyCode::Return));
  h.RunSeconds(0.5);
  EXPECT_EQ(Focused(), "CarSelectionButton");
  Press(h, KeyCode::Return);
  ASSERT_TRUE(app.Until([&] { return app.menu().popUp() == Pop::ModePopUp && Shown(app.menu().modeSelection); }));
  h.RunSeconds(0.5);
  EXPECT_EQ(Focused(), "RaceModeButton");
  Press(h, KeyCode::Return);
  ASSERT_TRUE(Shown(app.menu().trackRaceSelection));
  EXPECT_EQ(Focused(), "Track00");  // the furthest open track
  Press(h, KeyCode::Return);
  EXPECT_EQ(DataManager::Instance()->actualMode, 0);

  // The race: its start interstitial goes with the back key, then the car
  // is driven with the arrow keys to the finish.
  bool sawAd = false;
  ASSERT_TRUE(UntilPastAds(
      app,
      [&] {
        sawAd = sawAd || (app.engine().activeScene() == "HouseTrack" &&
                          app.ads().screen().kind == HouseAdNetwork::ScreenKind::Interstitial);
        SceneObject* controls = TrackManager::Instance() ? TrackManager::Instance()->controls.get() : nullptr;
        return controls && controls->activeInHierarchy();
      },
      KeyCode::Escape));
  EXPECT_TRUE(sawAd);
  KeyDriver driver(app.engine());
  SceneObject* finish = app.engine().FindObjectOfType<FinishRaceOption>(true)->FinishUI.get();
  ASSERT_TRUE(RunUntilAnswered(
      h,
      [&] {
        driver.Step();
        return finish->activeInHierarchy();
      },
      120 * 60))
      << "the car did not finish its lap";
  driver.Release();

  // The finish pop-up: the highlight rests on going on; Left, past the
  // replay, reaches Menu.
  h.RunSeconds(0.5);
  const std::string onwards = Focused();
  EXPECT_TRUE(onwards == "NextRaceButton" || onwards == "RetryButton") << onwards;
  Press(h, KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "WatchReplayButton");
  Press(h, KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "MenuButton");
  Press(h, KeyCode::Return);
  ASSERT_TRUE(UntilPastAds(
      app, [&] { return MainMenuUp(app); }, KeyCode::Return));
  EXPECT_EQ(app.cash().TotalCash, onwards == "NextRaceButton" ? 100 : 0);
}

// The back key acts on the screen on top only: a reward video or a
// games-service screen closes, and nothing of the menu beneath reacts.
TEST(KeyboardFlow, BackKeyOverServiceScreensReachesThemOnly) {
  TempDir dir;
  ConsentEndpoint consent;
  App app(dir.path(), consent);
  Harness& h = app.h();
  ASSERT_TRUE(app.ReachMenu(true));
  app.ads().options().rewardVideoSeconds = 5.f;
  ASSERT_TRUE(app.Until([&] { return MainMenuUp(app) && AdmobManager::Instance()->IsRewardedVideoReady(); }));

  app.Control(app.menu().MenuButtons, "FreeCoinsButton")->Click();
  ASSERT_EQ(app.ads().screen().kind, HouseAdNetwork::ScreenKind::RewardVideo);
  Press(h, KeyCode::Escape);
  EXPECT_EQ(app.ads().screen().kind, HouseAdNetwork::ScreenKind::None);
  h.RunSeconds(0.6);
  EXPECT_EQ(app.menu().popUp(), Pop::MainMenu);
  EXPECT_FALSE(Shown(app.menu().quitPopUp));
  EXPECT_TRUE(Shown(app.menu().MenuButtons));
  EXPECT_EQ(app.cash().TotalCash, 0);  // closed before the end: no reward

  auto& games = dynamic_cast<LocalGamesService&>(ServiceHub::Get().games());
  app.menu().ShowConfiguration();
  struct Screen {
    const char* control;
    LocalGamesService::ScreenKind kind;
    const char* title;
    std::vector<std::string> lines;
  };
  const Screen screens[] = {
      {"LeaderboardButton",
       LocalGamesService::ScreenKind::Leaderboard,
       "Leaderboard: most wins",
       {"No score posted yet", "Races and time trials won on this computer: 0"}},
      {"AchievementsButton",
       LocalGamesService::ScreenKind::Achievements,
       "Achievements",
       {"Race champion:  locked", "Win the last track in race mode.", "Beat the clock:  locked"}},
  };
  SceneObject* panel =
      app.engine().FindObjectOfType<GamesServiceScreen>()->sceneObject()->FindDescendant("GamesScreen");
  // The review dialog, too, hides the rate prompt it opens over.
  SceneObject* review =
      app.engine().FindObjectOfType<GamesServiceScreen>()->sceneObject()->FindDescendant("ReviewDialog");
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(review->GetComponent<UIImage>()->color.a, 1.f);
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.control);
    app.Control(app.menu().configPopUp, s.control)->Click();
    ASSERT_TRUE(app.Until([&] { return games.screen() == s.kind && panel->activeInHierarchy(); }));
    h.RunFrames(2);
    EXPECT_EQ(panel->FindChild("Title")->GetComponent<UIText>()->text, s.title);
    const std::string body = panel->FindChild("Body")->GetComponent<UIText>()->text;
    for (const std::string& line : s.lines) EXPECT_NE(body.find(line), std::string::npos) << body;
    EXPECT_EQ(body.find("achievement_"), std::string::npos) << body;  // names, not identifiers
    EXPECT_EQ(panel->GetComponent<UIImage>()->color.a, 1.f);
    Press(h, KeyCode::Escape);
    EXPECT_EQ(games.screen(), LocalGamesService::ScreenKind::None);
    EXPECT_EQ(app.menu().popUp(), Pop::ConfigurationPopUp);
    EXPECT_TRUE(Shown(app.menu().configPopUp));
  }
}

}  // namespace
