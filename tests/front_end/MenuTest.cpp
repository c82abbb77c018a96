/*
 * Drives the menu scene through a frame-stepped harness and checks the pop-up state, visible
 * panels, saved settings and coin balance after each action. A typical test installs the services
 * it needs, builds the scene, waits for the main menu or an idle carousel, then acts through menu
 * methods, button clicks, keys or focus changes and runs frames before looking. The order matters
 * because remote config values, store pages and saved settings have to stand before the menu reads
 * them. The later groups cover the carousel, the track tiles, rewards, the rating and new-game
 * prompts, and keyboard focus, and lean on timings that the earlier tests establish.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "front_end/CarTraitBars.h"
#include "front_end/ControlsPanel.h"
#include "front_end/LockedCar.h"
#include "front_end/MoveChairs.h"
#include "front_end/UnlockButtonLook.h"
#include "game_data/BestTimes.h"
#include "game_data/StoreKeys.h"
#include "game_data/TrackLocker.h"
#include "platform/app/Application.h"
#include "platform/app/Assets.h"
#include "platform/audio/MusicSource.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIText.h"
#include "services/PrivacyPanel.h"
#include "support/MenuTestUtil.h"
#include "vehicle/CarFigures.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/Vehicle.h"

using namespace tq;
using namespace tq::menutest;

namespace {

// Enters one state of the pop-up machine from the main menu.
struct BackCase {
  const char* name;
  // Runs once the main menu is up and the carousel idle. It must run the frames its state needs,
  // because the checks follow directly after it.
  std::function<void(MenuScene&, Harness&)> enter;
  // The state expected right after `enter`. Several cases may share one, as the mode buttons and
  // both track lists do.
  Pop entered;
  Ref<SceneObject> ButtonOption::*shownThenHidden;  // what the back key takes away
};

// Each case opens one state, checks that its panel is up, presses back once and expects the main
// menu with that panel gone. A new state of the pop-up machine belongs in this table.
TEST(MainMenu, BackKeyThroughEveryState) {
  const std::vector<BackCase> cases = {
      {"exit", [](MenuScene& m, Harness&) { m.menu().ShowExitGame(); }, Pop::ExitPopUp, &ButtonOption::quitPopUp},
      {"configuration", [](MenuScene& m, Harness&) { m.menu().ShowConfiguration(); }, Pop::ConfigurationPopUp,
       &ButtonOption::configPopUp},
      {"mode buttons",
       [](MenuScene& m, Harness& h) {
         // SelectCar only starts the camera's flight. The state turns to ModePopUp on arrival, so
         // the test polls for it, for at most 300 frames.
         m.menu().SelectCar();
         h.RunUntil([&] { return m.menu().popUp() == Pop::ModePopUp; }, 300);
         // The panel appears a frame after the state changes, so checking it at once would be too
         // early.
         h.RunFrames(2);
       },
       Pop::ModePopUp, &ButtonOption::trackSelectionUI},
      {"race track list",
       [](MenuScene& m, Harness& h) {
         m.menu().SelectCar();
         h.RunUntil([&] { return m.menu().popUp() == Pop::ModePopUp; }, 300);
         // Opening a track list leaves the state at ModePopUp. One press of back therefore goes
         // from the list straight to the main menu, without a stop at the mode buttons.
         m.menu().showLevelRace();
         h.RunFrames(1);
       },
       Pop::ModePopUp, &ButtonOption::trackSelectionUI},
      {"time track list",
       [](MenuScene& m, Harness& h) {
         m.menu().SelectCar();
         h.RunUntil([&] { return m.menu().popUp() == Pop::ModePopUp; }, 300);
         m.menu().showLevelTime();
         h.RunFrames(1);
       },
       Pop::ModePopUp, &ButtonOption::trackSelectionUI},
      {"coin reward",
       [](MenuScene& m, Harness& h) {
         m.menu().onAdRewardClosed(true);
         // The reward is handed out by a routine that waits before it acts, and 0.6 s takes the
         // test past that wait.
         h.RunSeconds(0.6);
       },
       Pop::RewardPopUp, &ButtonOption::rewardPopUp},
      {"no video", [](MenuScene& m, Harness&) { m.menu().showRewardVideo(); }, Pop::NoRewardPopUp,
       &ButtonOption::noRewardPopUpReady},
      {"no coins",
       [](MenuScene& m, Harness&) {
         // Car 1 is sold for coins only, and the balance is still zero, so the unlock must end in
         // the no-coins pop-up. A failed ASSERT here leaves just this lambda; the state check in
         // the loop then fails as well.
         ASSERT_TRUE(m.StepTo(1));
         m.menu().UnlockCar();
       },
       Pop::NoCoinsPopUp, &ButtonOption::noCoinsPopUp},
      {"new game", [](MenuScene& m, Harness&) { m.menu().ShowNewGamePopUp(); }, Pop::NewGamePopUp,
       &ButtonOption::newGamePopUp},
      {"thanks",
       [](MenuScene& m, Harness& h) {
         // Must come before the prompt is due: without a store page and without the review flow
         // the rate prompt is not shown at all.
         GiveStorePages();
         // Stands in for the system browser; returning true reports the page as opened.
         Application::SetUrlOpener([](const std::string&) { return true; });
         // The rate prompt, as when the menu opens after seven wins.
         DataManager::Instance()->racesWonsInSession = 7;
         m.menu().onAdInterstitialClosed();
         ASSERT_TRUE(h.RunUntil([&] { return m.menu().popUp() == Pop::RatePopUp; }, 60));
         m.menu().OpenStore();
         // Losing and regaining the focus is how the menu sees a player return from the store
         // page, and that return brings up the thanks.
         h.engine().SetFocus(false);
         h.engine().SetFocus(true);
       },
       Pop::ThanksRate, &ButtonOption::tanksRewardedPopUp},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh harness and scene for each case, so that no state, coins or prompt flags carry over
    // to the next.
    Harness h;
    MenuScene m(h);
    ASSERT_TRUE(m.WaitMainMenu());
    // The carousel takes no steps while it still aligns itself at start-up, so a case that steps
    // to another car needs it idle first.
    ASSERT_TRUE(m.WaitIdleCarousel());
    c.enter(m, h);
    EXPECT_EQ(m.menu().popUp(), c.entered);
    // The member pointer picks the panel out of the live menu: `c.shownThenHidden` is resolved
    // first, then applied to `m.menu()`.
    EXPECT_TRUE(Shown(m.menu().*c.shownThenHidden));
    // A pop-up takes the buttons' place (the prompts come before them).
    if (c.entered != Pop::NewGamePopUp && c.entered != Pop::ThanksRate) { EXPECT_FALSE(Shown(m.menu().MenuButtons)); }
    m.Back();
    EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
    EXPECT_FALSE(Shown(m.menu().*c.shownThenHidden));
    EXPECT_TRUE(Shown(m.menu().MenuButtons));
  }
}

// Before the buttons appear the state is an empty optional rather than MainMenu. The first press
// of back fills it, the second opens the exit pop-up and the third closes that again without
// quitting.
TEST(MainMenu, BackBeforeButtonsAndOnMainMenu) {
  Harness h;
  MenuScene m(h);
  // Three frames are well short of the half second after which the buttons come by themselves.
  h.RunFrames(3);
  EXPECT_FALSE(m.menu().popUp().has_value());
  EXPECT_FALSE(Shown(m.menu().MenuButtons));
  m.Back();  // before ActiveButtons: shows the buttons early
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
  EXPECT_TRUE(Shown(m.menu().MenuButtons));
  m.Back();
  EXPECT_EQ(m.menu().popUp(), Pop::ExitPopUp);
  m.Back();
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
  EXPECT_FALSE(h.engine().quitRequested());
}

TEST(MainMenu, RatePromptAndItsBackKey) {
  Harness h;
  GiveStorePages();
  MenuScene m(h);
  // Set before any frame runs, so the count is in place when the menu chooses between the prompt
  // and the buttons.
  DataManager::Instance()->racesWonsInSession = 7;
  ASSERT_TRUE(h.RunUntil([&] { return m.menu().popUp().has_value(); }, 120));
  EXPECT_EQ(m.menu().popUp(), Pop::RatePopUp);
  EXPECT_TRUE(Shown(m.menu().ratePopUp));
  EXPECT_FALSE(Shown(m.menu().MenuButtons));
  EXPECT_FALSE(Shown(m.menu().textReward));  // rate_reward defaults to 0
  m.Back();
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
  EXPECT_FALSE(Shown(m.menu().ratePopUp));
  // The flag keeps the prompt from being offered a second time in the same run, since IsRateReady
  // is false once it is set.
  EXPECT_TRUE(DataManager::Instance()->showedRate);
}

// A negative frequency would ask a player who has not raced yet; it reads as
// the default of seven wins, with a log line.
TEST(MainMenu, NegativeRateFrequencyKeepsThePromptAwayFromTheFirstMenu) {
  Harness h;
  GiveStorePages();
  // The hub takes the config over and hands back a plain pointer, so values can still be filled
  // in. This is done before the scene is built, so that the menu finds them.
  auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
  config->values["frequency_race_rate"] = std::int64_t{-1};
  MenuScene m(h);
  ASSERT_TRUE(h.RunUntil([&] { return m.menu().popUp().has_value(); }, 120));
  // With no wins yet, a frequency of -1 taken literally would be met already (0 >= -1). Read as 7
  // it is not, so the plain menu opens.
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
  EXPECT_FALSE(Shown(m.menu().ratePopUp));
  EXPECT_TRUE(h.log().Contains("frequency_race_rate = -1 is negative"));
  DataManager::Instance()->racesWonsInSession = 7;
  // Seven wins reach the default that replaced -1, which shows that the prompt is postponed and
  // not switched off.
  EXPECT_TRUE(m.menu().IsRateReady());
}

TEST(MainMenu, ButtonsHalfASecondAfterTheFirstFrame) {
  Harness h;
  MenuScene m(h);
  // At 60 frames a second the half second ends at frame 30. Frame 29 is just before it, and the
  // three further frames reach 32, just after.
  h.RunFrames(29);
  EXPECT_FALSE(Shown(m.menu().MenuButtons));
  h.RunFrames(3);
  EXPECT_TRUE(Shown(m.menu().MenuButtons));
}

// Follows the camera from its home to the track mark and back. It must travel through the
// positions between, arrive by the whole-unit rule and not be set onto the mark.
TEST(MainMenu, CameraTravelsWithoutSnapping) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  ButtonOption& o = m.menu();
  // Taken before SelectCar moves the camera, as the reference for the return at the end.
  const Vec3 home = o.camera->transform().position();
  const float markZ = o.trackCameraPosition->transform().position().z;
  EXPECT_EQ(o.homePosition(), home);
  o.SelectCar();
  EXPECT_FALSE(Shown(o.MenuButtons));
  EXPECT_EQ(DataManager::Instance()->actualCar, 0);
  int frames = 0;
  while (o.popUp() != Pop::ModePopUp && frames < 300) {
    h.RunFrames(1);
    ++frames;
    // Arrival is judged on whole units of z. With a mark at 12.7, say, a camera at 11.9 is still
    // under way (11 < 12), while one at 12.1 has arrived (12 >= 12).
    if (o.popUp() != Pop::ModePopUp) { EXPECT_LT(std::trunc(o.camera->transform().position().z), std::trunc(markZ)); }
  }
  EXPECT_EQ(o.popUp(), Pop::ModePopUp);
  EXPECT_GE(std::trunc(o.camera->transform().position().z), std::trunc(markZ));
  h.RunFrames(1);
  EXPECT_TRUE(Shown(o.trackSelectionUI));
  EXPECT_TRUE(Shown(o.modeSelection));
  h.RunFrames(120);
  // Two seconds after arrival the camera is still not exactly on the mark, so nothing has snapped
  // it there.
  EXPECT_NE(o.camera->transform().position(), o.trackCameraPosition->transform().position());
  o.HideRaceMode();
  h.RunFrames(300);
  // Compared with a tolerance, since the flight home only has to end close to the starting point.
  EXPECT_LT(Distance(o.camera->transform().position(), home), 0.05f);
  EXPECT_TRUE(Shown(o.MenuButtons));
  EXPECT_FALSE(Shown(o.trackSelectionUI));
}

TEST(MainMenu, ModesAndTracksGoToTheRaceScene) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  // Despite the names, a stored 1 means the track is open. Race and time trial keep separate
  // values: track 1 is opened for races only and track 5 for trials only.
  Settings::SetInt("TrackRaceLock1", 1);
  Settings::SetInt("TrackTimeLock5", 1);
  ButtonOption& o = m.menu();
  o.SelectCar();
  ASSERT_TRUE(h.RunUntil([&] { return o.popUp() == Pop::ModePopUp; }, 300));
  o.showLevelTime();
  EXPECT_EQ(DataManager::Instance()->actualMode, 1);
  EXPECT_TRUE(Shown(o.trackRaceSelection));  // the one list serves both modes
  // Tells whether track k's button can be pressed. The two-digit format must match the names in
  // the scene, so 5 becomes "Track05".
  auto open = [&](int k) {
    char name[16];
    std::snprintf(name, sizeof name, "Track%02d", k);
    return m.Control(o.trackRaceSelection, name)->interactable;
  };
  // Track 0 is open although nothing was stored for it. Track 1 is closed here because its stored
  // value belongs to the race mode.
  EXPECT_TRUE(open(0));
  EXPECT_FALSE(open(1));
  EXPECT_TRUE(open(5));
  o.HideLevelTime();
  EXPECT_EQ(o.popUp(), Pop::ModePopUp);
  o.showLevelRace();
  EXPECT_EQ(DataManager::Instance()->actualMode, 0);
  // The same two tiles swap once the list is shown for races, so their state must be worked out
  // anew each time it opens.
  EXPECT_TRUE(open(1));
  EXPECT_FALSE(open(5));
  // A locked track's button takes no press.
  m.Control(o.trackRaceSelection, "Track05")->Click();
  // Enough frames for a scene change to show, had the click on the locked tile started one.
  h.RunFrames(2);
  EXPECT_EQ(h.engine().activeScene(), "Menu");
  // Free ride keeps the track.
  DataManager::Instance()->actualTrack = 9;
  o.StartFreeRide();
  EXPECT_EQ(DataManager::Instance()->actualMode, 2);
  EXPECT_EQ(DataManager::Instance()->actualTrack, 9);
  // Cleared so that the match on "HouseTrack" below can only come from the choice of track 17.
  h.log().Clear();
  o.Track17();
  EXPECT_EQ(DataManager::Instance()->actualTrack, 17);
  h.RunFrames(1);
  EXPECT_TRUE(h.log().Contains("HouseTrack"));
}

TEST(MainMenu, CoinLabelFollowsTheBalance) {
  Harness h;
  MenuScene m(h);
  h.RunFrames(2);
  EXPECT_EQ(m.menu().CashDisplay->text, "$0 ");
  m.cash().increaseCash(1250);
  // The label is brought up to date as frames run, so one must pass before the new balance can be
  // read. The trailing space belongs to the text.
  h.RunFrames(1);
  EXPECT_EQ(m.menu().CashDisplay->text, "$1250 ");
}

TEST(MainMenu, SoundSettingSurvivesAReload) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  EXPECT_TRUE(m.menu().musicMenu->isPlaying());
  EXPECT_TRUE(m.menu().soundOn->activeSelf());
  m.menu().SoundOff();
  EXPECT_FALSE(m.menu().musicMenu->isPlaying());
  // The fallback is 1, so reading 0 proves that the value was written and not merely missing.
  EXPECT_EQ(Settings::GetInt("SoundOn", 1), 0);
  h.engine().LoadScene("Menu");
  h.RunFrames(2);
  // Asked for again instead of kept from before the reload, because the reload replaces the
  // scene's objects. What it shows can then only come from the saved setting.
  ButtonOption& again = m.menu();
  EXPECT_FALSE(again.musicMenu->isPlaying());
  EXPECT_FALSE(again.soundOn->activeSelf());
  EXPECT_TRUE(again.soundOff->activeSelf());
}

TEST(MainMenu, RevokeShownOnlyWithConsentAndQuits) {
  for (int consent : {0, 1}) {
    Harness h;
    // Stored before the scene is built, so the settings panel opens with the consent already
    // known.
    Settings::SetInt("GDPR_UserGaveConsent", consent);
    MenuScene m(h);
    ASSERT_TRUE(m.WaitMainMenu());
    m.menu().ShowConfiguration();
    EXPECT_EQ(Shown(m.menu().revokeButton), consent == 1);
    if (consent == 1) {
      m.Control(m.menu().configPopUp, "RevokeButton")->Click();
      // The fallback of 1 makes a removed key fail too: revoking has to store a 0. The quit
      // request is looked for a frame later.
      EXPECT_EQ(Settings::GetInt("GDPR_UserGaveConsent", 1), 0);
      h.RunFrames(1);
      EXPECT_TRUE(h.engine().quitRequested());
    }
  }
}

TEST(MainMenu, AdInfoLeavesTheStateAlone) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  m.menu().ShowConfiguration();
  m.menu().ShowAdInfo();
  EXPECT_TRUE(Shown(m.menu().infoAd));
  // The ad information lies over the settings as a panel without a state of its own. One press of
  // back after OK therefore still leads from the settings to the main menu.
  EXPECT_EQ(m.menu().popUp(), Pop::ConfigurationPopUp);
  m.Control(m.menu().infoAd, "OkButton")->Click();
  EXPECT_FALSE(Shown(m.menu().infoAd));
  m.Back();
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
}

// The back key over the ad information: only the panel goes, and a second
// press closes the settings; no exit pop-up is left open beneath it.
TEST(MainMenu, BackKeyClosesTheAdInformationFirst) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  m.menu().ShowConfiguration();
  m.menu().ShowAdInfo();
  m.Back();
  EXPECT_FALSE(Shown(m.menu().infoAd));
  EXPECT_EQ(m.menu().popUp(), Pop::ConfigurationPopUp);
  EXPECT_TRUE(Shown(m.menu().configPopUp));
  m.Back();
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
  EXPECT_FALSE(Shown(m.menu().quitPopUp));
  EXPECT_TRUE(Shown(m.menu().MenuButtons));
}

// The settings' privacy button shows the policy shipped with the game: it
// scrolls with the keys and the back key closes it, leaving the settings.
TEST(MainMenu, PrivacyPolicyPanelScrollsAndClosesWithTheKeys) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  m.menu().ShowConfiguration();
  m.Control(m.menu().configPopUp, "PrivacyButton")->Click();
  PrivacyPanel* policy = PrivacyPanel::Instance();
  ASSERT_NE(policy, nullptr);
  h.RunFrames(2);
  ASSERT_TRUE(policy->shown());
  const auto text = Assets::ReadText(PrivacyPanel::kPolicyAsset);
  // The panel has to show the shipped text wrapped at its own line width, so the expected rows
  // come from the same Layout function.
  ASSERT_TRUE(text.has_value());
  // The shipped file, laid out, and what it promises about the data.
  EXPECT_EQ(policy->lines(), PrivacyPanel::Layout(*text, PrivacyPanel::kLineWidth));
  EXPECT_EQ(policy->visibleRows().front(), "Privacy policy");
  // The text must be longer than the panel, or the scrolling checks below would have nothing to
  // scroll.
  EXPECT_GT(policy->lines().size(), static_cast<std::size_t>(PrivacyPanel::kRows));
  for (const char* fact : {"settings.json", "analytics.jsonl", "games.json", "crash-", "remote configuration"})
    EXPECT_NE(text->find(fact), std::string::npos) << fact;
  h.TapKey(KeyCode::DownArrow);
  h.RunFrames(1);
  // One tap of the arrow moves the text by three rows.
  EXPECT_EQ(policy->topLine(), 3);
  // Forty more taps ask for 120 rows in all, meant to run past the end. The top line must stop
  // where the last row of text fills the last visible row, which is the line count minus kRows.
  for (int i = 0; i < 40; ++i) {
    h.TapKey(KeyCode::DownArrow);
    h.RunFrames(1);
  }
  EXPECT_EQ(policy->topLine(), static_cast<int>(policy->lines().size()) - PrivacyPanel::kRows);
  EXPECT_EQ(policy->visibleRows().back(), policy->lines().back());
  // Back closes the topmost panel alone; the settings beneath it keep their state and stay
  // visible.
  m.Back();
  EXPECT_FALSE(policy->shown());
  EXPECT_EQ(m.menu().popUp(), Pop::ConfigurationPopUp);
  EXPECT_TRUE(Shown(m.menu().configPopUp));
}

// A finger swiping the text scrolls it as far as it goes, and no further.
TEST(MainMenu, PrivacyPolicyScrollsWithASwipe) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  m.menu().ShowConfiguration();
  m.Control(m.menu().configPopUp, "PrivacyButton")->Click();
  PrivacyPanel* policy = PrivacyPanel::Instance();
  ASSERT_NE(policy, nullptr);
  h.RunFrames(2);
  // A row in the middle of the panel gives both the place to press and the row height, so the
  // distances below hold at whatever size the panel is laid out.
  const UIBox row = policy->sceneObject()->FindDescendant("Row7")->GetComponent<UIRect>()->screenRect();
  const float x = row.x + 100.f, y = row.center().y;
  // The furthest the text can scroll: with the top line here, the last row of text is at the
  // bottom.
  const int last = static_cast<int>(policy->lines().size()) - PrivacyPanel::kRows;
  struct Step {
    float rows;  // how far the finger has gone up, in rows
    int top;
  };
  h.FingerDown(1, x, y);
  h.RunFrames(1);
  for (const Step s : {Step{2.f, 2}, Step{5.2f, 5}, Step{1.f, 1}, Step{-3.f, 0}, Step{400.f, last}}) {
    // Screen y grows downwards, so a finger moving up has a smaller y and brings later rows into
    // view.
    h.FingerMove(1, x, y - s.rows * row.height);
    h.RunFrames(1);
    EXPECT_EQ(policy->topLine(), s.top) << s.rows << " rows up";
  }
  h.FingerUp(1, x, y - 400.f * row.height);
  h.RunFrames(1);
  // The next swipe starts from where the last one left the text.
  h.FingerDown(2, x, y);
  h.RunFrames(1);
  h.FingerMove(2, x, y + 4.f * row.height);
  h.RunFrames(1);
  // Four rows downwards from the end. Had the second swipe started again from the top, the result
  // would be 0.
  EXPECT_EQ(policy->topLine(), last - 4);
  EXPECT_TRUE(policy->shown()) << "a swipe presses nothing";
}

// Each platform's policy says where its data really is: the browser has no
// data folder, no --data-dir and no computer of its own.
TEST(MainMenu, EachPlatformsPolicyTellsWhereItsDataIs) {
  struct Case {
    const char* asset;
    // Phrases the text must contain, and phrases it must not. The match is on plain substrings, so
    // "computer" under `never` rules out "this computer" as well.
    std::vector<const char*> says, never;
  };
  const Case cases[] = {
      {PrivacyPanel::kDesktopPolicyAsset, {"data folder", "--data-dir", "this computer"}, {"browser"}},
      {PrivacyPanel::kBrowserPolicyAsset, {"browser's storage", "site's data"}, {"--data-dir", "computer", "folder"}},
  };
  for (const Case& c : cases) {
    const auto text = Assets::ReadText(c.asset);
    ASSERT_TRUE(text.has_value()) << c.asset;
    // These names have to appear in both policies, whatever the platform.
    for (const char* fact : {"settings.json", "analytics.jsonl", "games.json", "crash-", "remote configuration"})
      EXPECT_NE(text->find(fact), std::string::npos) << c.asset << ": " << fact;
    for (const char* fact : c.says) EXPECT_NE(text->find(fact), std::string::npos) << c.asset << ": " << fact;
    for (const char* fact : c.never) EXPECT_EQ(text->find(fact), std::string::npos) << c.asset << ": " << fact;
  }
}

TEST(MainMenu, PolicyLayoutWrapsParagraphsAndKeepsItems) {
  // Width 12, traced: "One two three" has 13 characters, so "three" moves down and joins "four"
  // across the source's line break. "three four five." would have 16, so "five." gets its own row.
  // The item's second row is indented by two and fills exactly 12. "- b" starts a new row without
  // a blank line before it, and the final newline adds none.
  const auto rows = PrivacyPanel::Layout("# Title\n\nOne two three\nfour five.\n\n- an item that wraps\n- b\n", 12);
  EXPECT_EQ(rows, (std::vector<std::string>{"# Title", "", "One two", "three four", "five.", "", "- an item",
                                            "  that wraps", "- b"}));
  // A word longer than a row is cut rather than lost.
  EXPECT_EQ(PrivacyPanel::Layout("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
}

// ---------------------------------------------------------------- carousel

// Slot changes of the stand that carries `car`, in frames since start-up.
std::vector<int> AlignmentSlides(int car, int& stepsAccepted) {
  // The caller passes the car to start with and gets back the frames at which its stand changed
  // slot, plus the number of steps the carousel accepted while it was still aligning.
  Harness h;
  MenuScene m(h, car);
  MoveChairs* stand = m.cars().chairList[static_cast<std::size_t>(car)].get();
  std::vector<int> slides;
  int id = car;  // stand k starts in slot k
  const int start = car;
  stepsAccepted = 0;
  for (int f = 1; f < 200; ++f) {
    // Tries a step every tenth frame during the alignment. Such a step must be ignored, and a
    // changed carSelected would give an accepted one away.
    if (f > 1 && m.cars().selector()->IsInitializing() && f % 10 == 0) {
      const int before = m.cars().carSelected;
      m.cars().CarAtLeft();
      if (m.cars().carSelected != before) ++stepsAccepted;
    }
    h.RunFrames(1);
    if (stand->id != id) {
      slides.push_back(f);
      id = stand->id;
    }
  }
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not compile
  // in a function that returns a vector.
  EXPECT_EQ(m.cars().carSelected, start);
  EXPECT_TRUE(m.cars().selector()->IsSelectedCar(stand->id));
  return slides;
}

TEST(Carousel, StartUpAlignment) {
  int accepted = 0;
  const std::vector<int> car3 = AlignmentSlides(3, accepted);
  // The slide counts in this test fit a move of one slot at a time towards slot 2, round five
  // slots: stand 3 goes 4, 0, 1, 2 and needs four slides, stand 1 needs one and stand 2 none.
  ASSERT_EQ(car3.size(), 4u);
  for (std::size_t i = 1; i < car3.size(); ++i) EXPECT_NEAR(car3[i] - car3[i - 1], 30, 1) << i;  // 0.5 s
  // Has to be read before the next call, which sets the count back to zero.
  EXPECT_EQ(accepted, 0);
  EXPECT_TRUE(AlignmentSlides(2, accepted).empty());
  EXPECT_EQ(AlignmentSlides(1, accepted).size(), 1u);
}

// CarAtRight lowers the index and CarAtLeft raises it, both wrapping round five cars: 0 goes to 4
// one way, and 4 back to 0 the other.
TEST(Carousel, StepsWrapAndRespectTheCooldown) {
  Harness h;
  MenuScene m(h, 0);
  ASSERT_TRUE(m.WaitIdleCarousel());
  CarSelection& c = m.cars();
  // Ten frames are about 0.167 s, just over the 0.15 s cooldown. The same gap separates the other
  // steps that are meant to be accepted.
  h.RunFrames(10);
  c.CarAtRight();
  EXPECT_EQ(c.carSelected, 4);
  c.CarAtRight();  // within 0.15 s: ignored
  EXPECT_EQ(c.carSelected, 4);
  h.RunFrames(10);
  c.CarAtLeft();
  EXPECT_EQ(c.carSelected, 0);
  h.RunFrames(10);
  c.CarAtRight();
  h.RunFrames(10);
  c.CarAtLeft();
  EXPECT_EQ(c.carSelected, 0);
}

// Exactly one of the three controls fits the centre car: select for an open car, unlock for one
// sold for coins, video for one earned by watching. Cars 0, 1 and 2 cover them in turn.
TEST(Carousel, ControlsAndLabelsWithDefaultTuning) {
  Harness h;
  MenuScene m(h, 0);
  ASSERT_TRUE(m.WaitIdleCarousel());
  ButtonOption& o = m.menu();
  EXPECT_TRUE(o.CarSelectionButton->activeSelf());
  ASSERT_TRUE(m.StepTo(1));
  EXPECT_FALSE(o.CarSelectionButton->activeSelf());
  EXPECT_TRUE(o.CarUnlockButton->activeSelf());
  EXPECT_FALSE(o.WatchVideoCar->activeSelf());
  EXPECT_EQ(menutext::Get(m.cars().PriceCashDisplayUnlock.get()), "Price $400");
  ASSERT_TRUE(m.StepTo(2));
  EXPECT_TRUE(o.WatchVideoCar->activeSelf());
  EXPECT_FALSE(o.CarUnlockButton->activeSelf());
  EXPECT_EQ(m.Label(o.PriceCashDisplay), "0/5 Videos");
  ASSERT_TRUE(m.StepTo(0));
  EXPECT_TRUE(o.CarSelectionButton->activeSelf());
  // A stored 1 means unlocked here too, as with the tracks. The fallback of 0 shows that the first
  // car's value really has been saved.
  EXPECT_EQ(Settings::GetInt("CarLock0", 0), 1);
}

// The back key while the camera flies to the mode screen after SELECT
// leaves the mode screen it is heading for; no exit pop-up over it.
TEST(MainMenu, BackKeyDuringTheFlightToTheModeScreen) {
  // Just after the start, on the way, and later in the flight; the ASSERT below confirms that the
  // camera has not arrived yet in any of them.
  for (int frames : {1, 20, 45}) {
    SCOPED_TRACE(frames);
    Harness h;
    MenuScene m(h);
    ASSERT_TRUE(m.WaitMainMenu());
    ASSERT_TRUE(m.WaitIdleCarousel());
    ButtonOption& o = m.menu();
    o.SelectCar();
    h.RunFrames(frames);
    ASSERT_NE(o.popUp(), Pop::ModePopUp) << "arrived already";
    m.Back();
    // Two seconds are run so that a flight which had merely gone on would arrive and open the mode
    // screen before the checks.
    h.RunFrames(120);
    EXPECT_EQ(o.popUp(), Pop::MainMenu);
    EXPECT_FALSE(Shown(o.quitPopUp));
    EXPECT_FALSE(Shown(o.trackSelectionUI));
    EXPECT_TRUE(Shown(o.MenuButtons));
  }
}

// After a direct start with a locked car (--mode ... --car 4) the menu
// centres that car but offers it for unlocking only: SELECT does not race it.
TEST(Carousel, LockedCarLastRacedIsNotOfferedForTheRace) {
  Harness h;
  MenuScene m(h, 4);
  ASSERT_TRUE(m.WaitMainMenu());
  ASSERT_TRUE(m.WaitIdleCarousel());
  ButtonOption& o = m.menu();
  EXPECT_EQ(m.cars().carSelected, 4);
  EXPECT_FALSE(o.CarSelectionButton->activeSelf());
  // Either control will do, since whether this car is bought or earned depends on the tuning.
  EXPECT_TRUE(o.CarUnlockButton->activeSelf() || o.WatchVideoCar->activeSelf());
  // Called directly, because the button is hidden. The method itself has to refuse a locked car,
  // and the 60 frames would reveal a flight that had started.
  o.SelectCar();
  h.RunFrames(60);
  EXPECT_EQ(o.popUp(), Pop::MainMenu);
  EXPECT_TRUE(Shown(o.MenuButtons));
  // The open car next to it is raced as usual.
  ASSERT_TRUE(m.StepTo(0));
  EXPECT_TRUE(o.CarSelectionButton->activeSelf());
  o.SelectCar();
  EXPECT_EQ(DataManager::Instance()->actualCar, 0);
}

// A locked car stands in plain view under its padlock badge; UNLOCK looks
// disabled while the coins do not reach and still answers a press with the
// no-coins pop-up.
TEST(Carousel, LockedCarInViewUnlockGreyedWhileTooDear) {
  Harness h;
  MenuScene m(h, 0);
  ASSERT_TRUE(m.WaitMainMenu());
  ASSERT_TRUE(m.WaitIdleCarousel());
  ASSERT_TRUE(m.StepTo(1));
  // The component sits on the object in the centre. It holds the car model and the padlock badge
  // separately, so the badge can vanish while the car stays.
  LockedCar* locked = m.cars().getCarSelected()->GetComponent<LockedCar>();
  ASSERT_TRUE(locked->box->activeInHierarchy());
  EXPECT_GT(locked->box->transform().position().y, locked->Car->transform().position().y + 1.f);  // over the roof
  for (const auto& r : locked->box->GetComponentsInChildren<MeshRenderer>())
    for (const auto& mat : r->materials) EXPECT_FALSE(mat->transparent) << "no case round the car";

  auto* look = m.menu().CarUnlockButton->GetComponent<UnlockButtonLook>();
  ASSERT_NE(look, nullptr);
  UIImage* face = look->face.get();
  // One coin short of the price of 400, the edge of what the player can afford.
  m.cash().increaseCash(399);
  h.RunFrames(1);
  EXPECT_FALSE(look->affordable());
  // A copy, kept to compare with the colour the button has once the price is reached.
  const Color tooDear = face->color;
  m.Control(m.menu().MenuButtons, "CarUnlockButton")->Click();
  EXPECT_EQ(m.menu().popUp(), Pop::NoCoinsPopUp);
  m.Back();
  // The 400th coin. The unlock then takes the whole price, which is why the balance ends at 0.
  m.cash().increaseCash(1);
  h.RunFrames(1);
  EXPECT_TRUE(look->affordable());
  EXPECT_NE(face->color.r, tooDear.r);
  // The same click as before now buys the car: the badge goes and no pop-up stands in the way.
  m.Control(m.menu().MenuButtons, "CarUnlockButton")->Click();
  EXPECT_FALSE(locked->box->activeSelf());
  EXPECT_EQ(m.cash().TotalCash, 0);
}

// The four bars follow the car in the centre and show its measured traits.
TEST(Carousel, TraitBarsShowTheMeasuredFiguresOfTheCentreCar) {
  Harness h;
  MenuScene m(h, 0);
  ASSERT_TRUE(m.WaitMainMenu());
  ASSERT_TRUE(m.WaitIdleCarousel());
  auto* bars = m.menu().MenuButtons->GetComponentInChildren<CarTraitBars>();
  ASSERT_NE(bars, nullptr);
  // Collects the first bar's value for each car, so that bars stuck on one car would leave a
  // single entry.
  std::set<float> topSpeeds;
  for (int car : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(car);
    ASSERT_TRUE(m.StepTo(car));
    const CarTraits t = TraitsOf(car);
    // The order must match the indices of the bars and of kNames, as the loop compares them by
    // position.
    const float expected[] = {t.topSpeed, t.acceleration, t.handling, t.jump};
    for (int i = 0; i < CarTraitBars::kBars; ++i) {
      EXPECT_FLOAT_EQ(bars->shown(i), expected[i]) << CarTraitBars::kNames[i];
      const UIBox fill = bars->fills[static_cast<std::size_t>(i)]->rect();
      const UIBox track = UIRect::ParentRectOf(bars->fills[static_cast<std::size_t>(i)]->sceneObject());
      // The trait is the share of the bar that is filled: on a track 200 wide, a trait of 0.6
      // gives a fill of 120. Half a unit is allowed for rounding.
      EXPECT_NEAR(fill.width, track.width * expected[i], 0.5f);
    }
    topSpeeds.insert(bars->shown(0));
  }
  EXPECT_GT(topSpeeds.size(), 1u) << "the bars tell the cars apart";
}

// The car on the table is the car raced: the same parts, each of the same
// size and colour.
TEST(Carousel, TableCarsAreTheRaceCars) {
  Harness h;
  MenuScene m(h, 0);
  using Parts = std::map<std::string, std::pair<Vec3, Color>>;
  auto partsOf = [](SceneObject* model) {
    Parts parts;
    // The argument true takes in inactive parts too, so a part hidden on one side still counts.
    // Parts are keyed by name, and their size and colour are recorded but not their position.
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true))
      parts[r->sceneObject()->name()] = {r->sceneObject()->transform().localScale(), r->material()->color};
    return parts;
  };
  for (int car = 0; car < kCarCount; ++car) {
    SCOPED_TRACE(car);
    LockedCar* onTable = m.cars().chairList[static_cast<std::size_t>(car)]->_carObject->GetComponent<LockedCar>();
    ASSERT_NE(onTable, nullptr);
    SceneObject* raced = h.engine().Instantiate(CarTemplateName(car));
    // In the race template the Vehicle is on the first child, and the model to compare hangs from
    // it.
    const Parts racedParts = partsOf(raced->GetChild(0)->GetComponent<Vehicle>()->vehicleModel.get());
    const Parts tableParts = partsOf(onTable->Car.get());
    // Guards the comparison below, since two empty maps would be equal as well.
    EXPECT_GT(tableParts.count("body"), 0u);
    EXPECT_EQ(tableParts, racedParts);
    // Removed at once, so the raced copy is gone before the next car is instantiated.
    h.engine().DestroyImmediate(raced);
  }
}

TEST(Carousel, VideosOffShowsPrices) {
  Harness h;
  auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
  // With video rewards switched off car 4 is offered for coins, so the unlock button and its price
  // must take the place of the video button.
  config->values["cars_reward_active"] = std::int64_t{0};
  MenuScene m(h, 0);
  ASSERT_TRUE(m.WaitIdleCarousel());
  ASSERT_TRUE(m.StepTo(4));
  EXPECT_TRUE(m.menu().CarUnlockButton->activeSelf());
  EXPECT_FALSE(m.menu().WatchVideoCar->activeSelf());
  EXPECT_EQ(menutext::Get(m.cars().PriceCashDisplayUnlock.get()), "Price $1500");
}

TEST(Carousel, ShowcaseAfterArrivalAndCancelledWhenSentOn) {
  Harness h;
  // Car 2 needs no alignment slides, so the carousel is ready after two frames and the test can
  // step without a long wait.
  MenuScene m(h, 2);
  h.RunFrames(2);
  ASSERT_FALSE(m.cars().selector()->IsInitializing());
  h.RunFrames(10);
  m.cars().CarAtLeft();  // car 3 comes in from the right
  MoveChairs* stand = m.cars().chairList[3].get();
  Animation* anim = stand->_animCar.get();
  h.RunFrames(1);
  // While the stand travels the car plays its idle clip; the showcase has to wait for the arrival.
  EXPECT_TRUE(anim->IsPlaying(MoveChairs::kIdleClip));
  // An exact comparison, which relies on the stand landing precisely on its target.
  ASSERT_TRUE(h.RunUntil([&] { return stand->transform().position() == stand->TargetDir(); }, 120));
  // The showcase starts half a second, 30 frames, after the arrival. At 25 the idle clip still
  // plays, and ten frames later, at 35, the showcase does.
  h.RunFrames(25);
  EXPECT_TRUE(anim->IsPlaying(MoveChairs::kIdleClip));
  h.RunFrames(10);
  EXPECT_TRUE(anim->IsPlaying("CarShowcaseAnim"));
  // Sent on before its half second: no showcase.
  h.RunFrames(10);
  // One step away and one back bring car 3 in again, with a fresh arrival and a fresh wait.
  m.cars().CarAtRight();
  h.RunFrames(10);
  m.cars().CarAtLeft();
  MoveChairs* again = m.cars().chairList[3].get();
  ASSERT_TRUE(h.RunUntil([&] { return again->transform().position() == again->TargetDir(); }, 120));
  // Only 5 of the 30 frames pass before the car is sent on. The 60 frames after that would be
  // ample for a start that had not been cancelled.
  h.RunFrames(5);
  m.cars().CarAtLeft();
  h.RunFrames(60);
  EXPECT_FALSE(again->_animCar->IsPlaying("CarShowcaseAnim"));
}

// ---------------------------------------------------------------- track grid

// Every tile names its track's room and what the mode asks there; open
// tiles add the prize and the best time, closed ones what opens them.
TEST(TrackGrid, TilesShowRoomLapsPrizeBestAndWhatOpensThem) {
  Harness h;
  auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
  // The number in the key counts from 0, so this is the tile that shows number 3, the garden.
  config->values["laps_track_2"] = std::int64_t{3};
  MenuScene m(h);
  store_keys::kTrackRaceLock[1].Set(1);
  store_keys::kTrackRaceLock[2].Set(1);
  // Times are in milliseconds: 60783 shows as 1:00.78, and the trial's 45120 as 0:45.12. The race
  // and trial records of one track are kept apart.
  BestTimes::Offer(BestTimes::Record::RaceTime, 0, 60783);
  BestTimes::Offer(BestTimes::Record::TrialTime, 0, 45120);
  ASSERT_TRUE(m.WaitMainMenu());
  m.menu().SelectCar();
  ASSERT_TRUE(h.RunUntil([&] { return m.menu().popUp() == Pop::ModePopUp; }, 300));
  auto part = [&](int k, const char* name) {
    char tileName[16];
    std::snprintf(tileName, sizeof tileName, "Track%02d", k);
    return m.menu().trackRaceSelection->FindDescendant(tileName)->FindDescendant(name);
  };
  // The text of one label on tile k, or a marker when the label or something above it is inactive.
  // One table can so check both the wording and the visibility.
  auto tile = [&](int k, const char* name) {
    SceneObject* label = part(k, name);
    return label->activeInHierarchy() ? label->GetComponent<UIText>()->text : std::string("<hidden>");
  };
  // One tile in one mode. `opens` is "<hidden>" for an open tile, and the check on the lock badge
  // is derived from that.
  struct Case {
    bool trial;
    int track;
    const char *room, *laps, *prize, *best, *opens;
  };
  // The indices count from 0 but the texts from 1: index 3 is the fourth tile and opens with a win
  // on the third, hence "Win track 3". Track 1 is open for races and closed for the trial, since
  // the modes unlock separately.
  const Case cases[] = {
      {false, 0, "Kitchen", "1 lap", "Prize $100", "Best 1:00.78", "<hidden>"},
      {false, 1, "Living room", "1 lap", "Prize $100", "No best time yet", "<hidden>"},
      {false, 2, "Garden", "3 laps", "Prize $100", "No best time yet", "<hidden>"},
      {false, 3, "Bathroom", "1 lap", "<hidden>", "<hidden>", "Win track 3 to open"},
      {false, 17, "Whole house and garden", "3 laps", "<hidden>", "<hidden>", "Win track 17 to open"},
      {true, 0, "Kitchen", "1 lap in 90 s", "Prize $100", "Best 0:45.12", "<hidden>"},
      {true, 1, "Living room", "1 lap in 150 s", "<hidden>", "<hidden>", "Win the trial of track 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trial ? "time trial, track " : "race, track ") + std::to_string(c.track));
    if (c.trial) m.menu().showLevelTime();
    else m.menu().showLevelRace();
    h.RunFrames(1);
    EXPECT_EQ(tile(c.track, "Number"), std::to_string(c.track + 1));
    EXPECT_EQ(tile(c.track, "Room"), c.room);
    EXPECT_EQ(tile(c.track, "Laps"), c.laps);
    EXPECT_EQ(tile(c.track, "Reward"), c.prize);
    EXPECT_EQ(tile(c.track, "Best"), c.best);
    EXPECT_EQ(tile(c.track, "Opens"), c.opens);
    // The badge must be visible exactly when the tile says what opens it.
    EXPECT_EQ(part(c.track, "LockBadge")->activeInHierarchy(), std::string(c.opens) != "<hidden>");
    // Closes the list for either mode, since both share it, so the next case opens it afresh.
    m.menu().HideLevelRace();
  }
}

// ---------------------------------------------------------------- rewards

TEST(Rewards, CarInTheCentreWhenTheRoutineResumesGetsTheReward) {
  Harness h;
  MenuScene m(h, 0);
  ASSERT_TRUE(m.WaitMainMenu());
  ASSERT_TRUE(m.WaitIdleCarousel());
  ASSERT_TRUE(m.StepTo(1));
  m.menu().onAdRewardClosed(true);
  // Short of the routine's wait, so the step to car 2 happens after the video closed but before
  // the reward is assigned.
  h.RunFrames(10);
  m.cars().CarAtLeft();  // car 2, which needs videos
  h.RunSeconds(0.6);
  // The video counts for car 2, which is in the centre when the wait ends. Car 1, which was there
  // when the video closed, gets nothing, and no coins are paid.
  EXPECT_EQ(Settings::GetInt("CarReward2", 0), 1);
  EXPECT_EQ(Settings::GetInt("CarReward1", 0), 0);
  EXPECT_EQ(m.cash().TotalCash, 0);
  EXPECT_EQ(m.Label(m.menu().PriceCashDisplay), "1/5 VIDEOS");
  // A video closed early counts nothing.
  m.menu().onAdRewardClosed(false);
  h.RunSeconds(0.6);
  EXPECT_EQ(Settings::GetInt("CarReward2", 0), 1);
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
}

TEST(Rewards, UnlockForCoinsAndLockedCarsHaveNoVideoFallback) {
  Harness h;
  MenuScene m(h, 0);
  ASSERT_TRUE(m.WaitIdleCarousel());
  ASSERT_TRUE(m.StepTo(2));
  // Car 2 costs 700, so this is one coin too few, and the next coin makes the purchase possible.
  m.cash().increaseCash(699);
  m.menu().UnlockCar();  // not enough, but videos can unlock it: nothing
  EXPECT_NE(m.menu().popUp(), Pop::NoCoinsPopUp);
  EXPECT_FALSE(Shown(m.menu().noCoinsPopUp));
  m.cash().increaseCash(1);
  m.menu().UnlockCar();
  // The whole price was taken, and the checks after it cover the saved lock, the carousel's own
  // list and the car on the table.
  EXPECT_EQ(m.cash().TotalCash, 0);
  EXPECT_EQ(m.menu().CashDisplay->text, "$0 ");
  EXPECT_EQ(Settings::GetInt("CarLock2", 0), 1);
  EXPECT_TRUE(m.cars().unlockedCarList[2]);
  SceneObject* car = m.cars().getCarSelected();
  LockedCar* locked = car->GetComponent<LockedCar>();
  EXPECT_FALSE(locked->box->activeSelf());
  EXPECT_EQ(locked->Car->transform().position(), car->transform().position());
}

// ---------------------------------------------------------------- prompts

TEST(Prompts, ReadinessRules) {
  struct Case {
    const char* name;
    // Wins in this run, wins in total, then the saved marks for a followed rate prompt and a
    // followed new-game prompt, and last the remote switch for the latter.
    int winsInRun, raceWon, rated, downloaded, newGameEnabled;
    bool rate, newGame;
  };
  // The rate prompt needs seven wins in this run and no earlier rating. The new-game prompt needs
  // the switch on, at least one win in this run, a total of 5 and no earlier visit. Its rows set
  // `rated` so that the rate prompt stays out of the way.
  const std::vector<Case> cases = {
      {"no wins", 0, 100, 0, 0, 1, false, false},
      {"six wins", 6, 6, 0, 0, 0, false, false},
      {"seven wins", 7, 7, 0, 0, 0, true, false},
      {"seven wins, rated", 7, 7, 1, 0, 0, false, false},
      {"new game off by default", 1, 100, 1, 0, 0, false, false},
      {"new game on", 1, 5, 1, 0, 1, false, true},
      {"new game needs a win in this run", 0, 100, 1, 0, 1, false, false},
      {"new game below the total", 1, 4, 1, 0, 1, false, false},
      {"new game followed", 1, 100, 1, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    GiveStorePages();
    auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
    config->values["crosspromo_newgame_enabled"] = std::int64_t{c.newGameEnabled};
    Settings::SetInt("RaceWon", c.raceWon);
    Settings::SetInt("Rated", c.rated);
    Settings::SetInt("Downloaded", c.downloaded);
    MenuScene m(h);
    DataManager::Instance()->racesWonsInSession = c.winsInRun;
    EXPECT_EQ(m.menu().IsRateReady(), c.rate);
    EXPECT_EQ(m.menu().IsDownloadNewGameReady(), c.newGame);
    // Having been shown once in this run overrides every other condition, so both answers turn
    // false in all the cases.
    DataManager::Instance()->showedRate = true;
    DataManager::Instance()->showedNewGame = true;
    EXPECT_FALSE(m.menu().IsRateReady());
    EXPECT_FALSE(m.menu().IsDownloadNewGameReady());
  }
}

TEST(Prompts, RateRewardLineAndThanksCoins) {
  // Both settings of the reward run through the same steps; only the reward lines and the coins
  // may differ.
  for (int reward : {0, 1}) {
    SCOPED_TRACE(reward);
    Harness h;
    GiveStorePages();
    auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
    config->values["rate_reward"] = std::int64_t{reward};
    std::vector<std::string> opened;
    // The opener refers to the local `opened`, so it has to be taken out again before the pass
    // ends and the vector is gone.
    Application::SetUrlOpener([&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    MenuScene m(h);
    ASSERT_TRUE(m.WaitRatePrompt());
    EXPECT_EQ(Shown(m.menu().textReward), reward == 1);
    // Losing and regaining focus before following the prompt changes nothing.
    h.engine().SetFocus(false);
    h.engine().SetFocus(true);
    EXPECT_EQ(m.menu().popUp(), Pop::RatePopUp);
    m.Control(m.menu().ratePopUp, "RateButton")->Click();
    // The rating is recorded at the click, before the player has come back.
    EXPECT_EQ(Settings::GetInt("Rated", 0), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ServiceHub::Get().build().Get("store_page_url"));
    h.engine().SetFocus(false);
    h.engine().SetFocus(true);
    EXPECT_EQ(m.menu().popUp(), Pop::ThanksRate);
    EXPECT_FALSE(Shown(m.menu().ratePopUp));
    EXPECT_TRUE(Shown(m.menu().tanksRewardedPopUp));
    EXPECT_EQ(Shown(m.menu().textThanksReward), reward == 1);
    // The 300 coins come with the return from the page, and only when the reward is switched on.
    EXPECT_EQ(m.cash().TotalCash, reward == 1 ? 300 : 0);
    // One thanks per return.
    h.engine().SetFocus(false);
    h.engine().SetFocus(true);
    EXPECT_EQ(m.cash().TotalCash, reward == 1 ? 300 : 0);
    Application::SetUrlOpener(nullptr);
  }
}

// The store page opened, the player closed the prompt (or opened another
// screen) before the window lost its focus: coming back still pays, once.
TEST(Prompts, ReturnFromTheStorePagePaysWhateverIsOpen) {
  struct Case {
    const char* name;
    // Runs between the click on RATE and the loss of focus, to change what is on the screen when
    // the player returns.
    std::function<void(MenuScene&)> before;  // after RATE, before leaving
    Pop thanked;                             // what the return shows
  };
  const Case cases[] = {
      {"prompt closed", [](MenuScene& m) { m.menu().HideRatePopUp(); }, Pop::ThanksRate},
      {"settings open",
       [](MenuScene& m) {
         m.menu().HideRatePopUp();
         m.menu().ShowConfiguration();
       },
       Pop::ConfigurationPopUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    GiveStorePages();
    auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
    config->values["rate_reward"] = std::int64_t{1};
    Application::SetUrlOpener([](const std::string&) { return true; });
    MenuScene m(h);
    ASSERT_TRUE(m.WaitRatePrompt());
    m.Control(m.menu().ratePopUp, "RateButton")->Click();
    c.before(m);
    h.engine().SetFocus(false);
    h.engine().SetFocus(true);
    // The payment depends on the page having been opened, not on the prompt still being visible.
    EXPECT_EQ(m.cash().TotalCash, 300);
    // With the settings open the coins arrive quietly: the thanks pop-up must not take the place
    // of what the player is using.
    EXPECT_EQ(m.menu().popUp(), c.thanked);
    EXPECT_EQ(Shown(m.menu().tanksRewardedPopUp), c.thanked == Pop::ThanksRate);
    EXPECT_EQ(Shown(m.menu().MenuButtons), false) << "the buttons stay under the thanks or the settings";
    h.engine().SetFocus(false);
    h.engine().SetFocus(true);
    EXPECT_EQ(m.cash().TotalCash, 300);
    Application::SetUrlOpener(nullptr);
  }
}

// Rating in the review flow, which the game draws itself: the window keeps
// its focus, so the thanks come when the flow ends, once.
TEST(Prompts, ThanksWhenTheReviewFlowEnds) {
  Harness h;
  auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
  // type_rate 1 selects the in-game review, which needs no store page, so none is set up here.
  config->values["type_rate"] = std::int64_t{1};
  config->values["rate_reward"] = std::int64_t{1};
  auto* review = ServiceHub::Get().SetReview(std::make_unique<DialogReviewService>(ServiceHub::Get().mainThread()));
  MenuScene m(h);
  ASSERT_TRUE(m.WaitRatePrompt());
  m.Control(m.menu().ratePopUp, "RateButton")->Click();
  // The review is requested first and its dialog follows some frames later.
  ASSERT_TRUE(h.RunUntil([&] { return review->dialogShown(); }, 30));
  // The prompt keeps its state behind the dialog; the thanks must wait until the dialog closes.
  EXPECT_EQ(m.menu().popUp(), Pop::RatePopUp);
  review->CloseDialog(4);
  h.RunFrames(3);
  EXPECT_EQ(m.menu().popUp(), Pop::ThanksRate);
  EXPECT_TRUE(Shown(m.menu().textThanksReward));
  EXPECT_EQ(m.cash().TotalCash, 300);
  m.Back();
  // A focus change after the thanks must not pass for a second return: the state and the 300 coins
  // stay as they are.
  h.engine().SetFocus(false);
  h.engine().SetFocus(true);
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
  EXPECT_EQ(m.cash().TotalCash, 300);
}

// Going to the store page and coming back after the prompt was closed is
// no return to it: no thanks over whatever screen is up by then.
TEST(Prompts, NoThanksAtAnUnrelatedFocusChange) {
  Harness h;
  GiveStorePages();
  Application::SetUrlOpener([](const std::string&) { return true; });
  MenuScene m(h);
  ASSERT_TRUE(m.WaitRatePrompt());
  m.Control(m.menu().ratePopUp, "RateButton")->Click();
  m.Control(m.menu().ratePopUp, "LaterButton")->Click();
  m.menu().SelectCar();
  ASSERT_TRUE(h.RunUntil([&] { return m.menu().popUp() == Pop::ModePopUp; }, 300));
  // By now the prompt is closed and the mode screen is up. The reward is at its default of 0, so
  // what counts here is that no thanks cover that screen.
  h.engine().SetFocus(false);
  h.engine().SetFocus(true);
  h.RunFrames(1);
  EXPECT_EQ(m.menu().popUp(), Pop::ModePopUp);
  EXPECT_FALSE(Shown(m.menu().tanksRewardedPopUp));
  Application::SetUrlOpener(nullptr);
}

// A build without store pages: the controls that would open one say so and
// cannot be pressed; nothing is written or paid. Rating in the review flow
// needs no page, and the settings' RATE US reaches it.
// The shipped build has no store pages: without the in-game review
// (type_rate 0) the rate prompt, whose one action could not work, is not
// shown after the 7th win, nor the new-game prompt; the settings' RATE US
// keeps its caption and says why it does nothing.
TEST(Prompts, ControlsOfPagesTheBuildLacks) {
  for (int typeRate : {0, 1}) {
    SCOPED_TRACE(typeRate);
    Harness h;
    auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
    config->values["type_rate"] = std::int64_t{typeRate};
    auto* review = ServiceHub::Get().SetReview(std::make_unique<DialogReviewService>(ServiceHub::Get().mainThread()));
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    Settings::SetInt("RaceWon", 20);  // past the new game's frequency
    MenuScene m(h);
    // The one difference that decides the rest: with the review flow the prompt has something to
    // offer, without it and without a page the main menu opens instead.
    EXPECT_EQ(m.WaitRatePrompt(), typeRate == 1);
    if (typeRate == 1) {
      UIButton* rate = m.menu().rateControl->GetComponent<UIButton>();
      EXPECT_TRUE(rate->interactable);
      EXPECT_EQ(m.Label(m.menu().rateControl), "RATE");
      // Closed first, so that the settings below are opened from the main menu in both passes.
      m.menu().HideRatePopUp();
    } else {
      EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
      EXPECT_TRUE(Shown(m.menu().MenuButtons));
    }
    EXPECT_FALSE(Shown(m.menu().newGamePopUp));
    m.menu().ShowConfiguration();
    UIButton* rateUs = m.menu().rateUsControl->GetComponent<UIButton>();
    EXPECT_EQ(rateUs->interactable, typeRate == 1);
    EXPECT_EQ(m.Label(m.menu().rateUsControl), "RATE US");
    // The search gives null when the label is absent, so its presence is checked before its text
    // is read.
    SceneObject* why = m.menu().rateUsControl->FindDescendant("Unavailable");
    EXPECT_EQ(why != nullptr, typeRate == 0);
    if (why) { EXPECT_EQ(why->GetComponent<UIText>()->text, "PAGE NOT AVAILABLE"); }
    if (typeRate == 0) {
      // Called directly past the disabled controls: the methods themselves must open nothing,
      // store nothing and pay nothing.
      m.menu().Rate();
      m.menu().OpenNewGameURL();
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(Settings::GetInt("Rated", 0), 0);
      EXPECT_EQ(Settings::GetInt("Downloaded", 0), 0);
      EXPECT_EQ(m.cash().TotalCash, 0);
    } else {
      // With the review flow the settings' button is live and leads to the dialog, though the
      // build has no page.
      m.Control(m.menu().configPopUp, "RateUsButton")->Click();
      EXPECT_TRUE(h.RunUntil([&] { return review->dialogShown(); }, 30));
    }
    Application::SetUrlOpener(nullptr);
  }
}

TEST(Prompts, PlainRateWritesNothingAndReviewFlowRuns) {
  Harness h;
  auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
  config->values["type_rate"] = std::int64_t{1};
  auto* review = ServiceHub::Get().SetReview(std::make_unique<DialogReviewService>(ServiceHub::Get().mainThread()));
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  // Rate is the plain request behind the settings' button. It runs the review but leaves "Rated"
  // unset, whereas OpenStore further down stores it.
  m.menu().Rate();
  ASSERT_TRUE(h.RunUntil([&] { return review->dialogShown(); }, 30));
  review->CloseDialog(5);
  h.RunFrames(3);
  EXPECT_EQ(Settings::GetInt("Rated", 0), 0);
  // A failed request shows nothing, but following the prompt still counts.
  review->failRequestWith = ReviewErrorCode::NoActiveNetwork;
  m.menu().OpenStore();
  h.RunFrames(5);
  EXPECT_FALSE(review->dialogShown());
  // The mark is stored although no dialog appeared, so a missing network does not bring the prompt
  // back.
  EXPECT_EQ(Settings::GetInt("Rated", 0), 1);
}

TEST(Prompts, NewGamePaysOnceBeforeThePageOpens) {
  Harness h;
  GiveStorePages();
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  std::vector<int> balanceWhenOpened;
  MenuScene* scene = &m;
  Application::SetUrlOpener([&](const std::string&) {
    // Notes the balance at the moment the page opens, which shows whether the coins were paid
    // before or after.
    balanceWhenOpened.push_back(scene->cash().TotalCash);
    return true;
  });
  m.menu().ShowNewGamePopUp();
  EXPECT_TRUE(DataManager::Instance()->showedNewGame);
  // Pressed three times while the prompt waits: the page opens each time,
  // the 1000 coins come once.
  for (int press = 0; press < 3; ++press) m.Control(m.menu().newGamePopUp, "GetButton")->Click();
  // The first entry is already 1000, so the payment precedes the opening. The two that follow are
  // the same, so later presses open the page without paying.
  EXPECT_EQ(balanceWhenOpened, (std::vector<int>{1000, 1000, 1000}));
  EXPECT_EQ(Settings::GetInt("Downloaded", 0), 1);
  h.engine().SetFocus(false);
  h.engine().SetFocus(true);
  // The return from this page uses the same thanks state as the rating, and it adds nothing to the
  // 1000 coins.
  EXPECT_EQ(m.menu().popUp(), Pop::ThanksRate);
  EXPECT_FALSE(Shown(m.menu().newGamePopUp));
  EXPECT_TRUE(Shown(m.menu().textThanksReward));
  EXPECT_EQ(m.cash().TotalCash, 1000);
  // The opener refers to locals of this test and must not outlive them.
  Application::SetUrlOpener(nullptr);
}

// ---------------------------------------------------------------- keyboard

// The exit pop-up opened with the back key: its highlight rests on STAY, so
// a stray arrow and Return keep the game running.
TEST(Keyboard, ExitPopUpRestsOnStay) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  m.Back();
  ASSERT_EQ(m.menu().popUp(), Pop::ExitPopUp);
  // Gives the pop-up time to settle before the highlight is read and keys are sent.
  h.RunSeconds(0.5);
  UIButton* stay = m.Control(m.menu().quitPopUp, "NoButton");
  EXPECT_EQ(UIFocusNavigator::focused(), stay);
  // STAY is the rightmost choice, so the arrow finds nothing further and the highlight must not
  // wrap round to QUIT.
  h.TapKey(KeyCode::RightArrow);
  h.RunFrames(1);
  EXPECT_EQ(UIFocusNavigator::focused(), stay);
  h.TapKey(KeyCode::Return);
  h.RunFrames(1);
  EXPECT_FALSE(h.engine().quitRequested());
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
  // QUIT is one step to the left.
  m.Back();
  h.RunSeconds(0.5);
  h.TapKey(KeyCode::LeftArrow);
  h.RunFrames(1);
  EXPECT_EQ(UIFocusNavigator::focused(), m.Control(m.menu().quitPopUp, "YesButton"));
  h.TapKey(KeyCode::Return);
  h.RunFrames(1);
  EXPECT_TRUE(h.engine().quitRequested());
}

// The Controls sheet over the settings takes the keys: its highlight starts
// on CLOSE, a cell waiting for its new key gets that key and nothing moves,
// and the back key closes the sheet alone.
TEST(Keyboard, ControlsSheetTakesTheKeysOverTheSettings) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  m.menu().ShowConfiguration();
  m.Control(m.menu().configPopUp, "ControlsButton")->Click();
  auto* sheet = h.engine().FindObjectOfType<ControlsPanel>();
  ASSERT_NE(sheet, nullptr);
  h.RunSeconds(0.5);
  EXPECT_EQ(UIFocusNavigator::focused(), m.Control(m.menu().configPopUp, "ControlsCloseButton"));
  UIButton* cell = sheet->cells.front().button.get();
  // Tabs on until the first cell has the highlight. The limit of 40 keeps a cell that cannot be
  // reached from hanging the test, and the ASSERT below then reports it.
  for (int i = 0; i < 40 && UIFocusNavigator::focused() != cell; ++i) {
    h.TapKey(KeyCode::Tab);
    h.RunFrames(1);
  }
  ASSERT_EQ(UIFocusNavigator::focused(), cell);
  // Return on a highlighted cell starts the capture; the next key pressed is then stored as the
  // binding and not treated as navigation.
  h.TapKey(KeyCode::Return);
  h.RunFrames(1);
  ASSERT_TRUE(sheet->capturing());
  h.TapKey(KeyCode::DownArrow);  // a key the highlight would otherwise follow
  h.RunFrames(1);
  EXPECT_FALSE(sheet->capturing());
  // Looks the key up by the action and slot the cell stands for, so the binding itself is checked
  // and not just the caption.
  EXPECT_EQ(sheet->bindings().key(sheet->cells.front().slot.action, sheet->cells.front().slot.slot),
            KeyCode::DownArrow);
  EXPECT_EQ(UIFocusNavigator::focused(), cell);
  m.Back();
  EXPECT_FALSE(sheet->sceneObject()->activeSelf());
  EXPECT_EQ(m.menu().popUp(), Pop::ConfigurationPopUp);
  EXPECT_TRUE(Shown(m.menu().configPopUp));
}

TEST(Keyboard, ArrowsStepEnterSelectsTabReachesTheRest) {
  Harness h;
  MenuScene m(h, 0);
  ASSERT_TRUE(m.WaitMainMenu());
  ASSERT_TRUE(m.WaitIdleCarousel());
  h.RunFrames(10);
  auto focused = [] {
    UIButton* b = UIFocusNavigator::focused();
    return b ? b->sceneObject()->name() : std::string("<none>");
  };
  // The highlight rests on the centre car's control and follows it.
  EXPECT_EQ(focused(), "CarSelectionButton");
  h.TapKey(KeyCode::RightArrow);
  // Twelve frames, 0.2 s, outlast the carousel's 0.15 s cooldown, so the next arrow press is
  // accepted.
  h.RunFrames(12);
  // The right arrow raises the index, the opposite of the CarAtRight method, which lowers it.
  EXPECT_EQ(m.cars().carSelected, 1);
  EXPECT_EQ(focused(), "CarUnlockButton");
  h.TapKey(KeyCode::LeftArrow);
  h.RunFrames(12);
  EXPECT_EQ(m.cars().carSelected, 0);
  EXPECT_EQ(focused(), "CarSelectionButton");
  h.TapKey(KeyCode::Return);
  h.RunFrames(1);
  // Return presses the highlighted select button, which sets off the camera's flight; the
  // selection screen appears only when that ends.
  EXPECT_TRUE(m.menu().cameraStarted());
  ASSERT_TRUE(h.RunUntil([&] { return Shown(m.menu().trackSelectionUI); }, 300));
  h.RunFrames(30);
  // On the selection screen the highlight starts on the race mode.
  EXPECT_EQ(focused(), "RaceModeButton");
  h.TapKey(KeyCode::RightArrow);
  h.RunFrames(1);
  EXPECT_EQ(focused(), "TimeModeButton");
  h.TapKey(KeyCode::LeftArrow);
  h.RunFrames(1);
  h.TapKey(KeyCode::Return);
  h.RunFrames(1);
  EXPECT_TRUE(Shown(m.menu().trackRaceSelection));
  // Escape is the back key.
  h.TapKey(KeyCode::Escape);
  h.RunFrames(1);
  // From the track list the key leads straight to the main menu, past the mode buttons, as the
  // back key does.
  EXPECT_EQ(m.menu().popUp(), Pop::MainMenu);
}

}  // namespace
