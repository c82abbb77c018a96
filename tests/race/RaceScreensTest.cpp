// What the race screens show beside the lap label and the coins: the race
// clock and lap times, the rivals' finish, best times, the finish pop-up's
// layout, the driving buttons by input and the key hints.

#include <algorithm>
#include <filesystem>

#include "game_data/BestTimes.h"
#include "game_data/DrivingButtons.h"
#include "game_data/StoreKeys.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIFocusScope.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "race/FinishPopUpLayout.h"
#include "race/KeyHints.h"
#include "race/RaceMode.h"
#include "support/RaceTestSupport.h"
#include "support/TempDir.h"

namespace tq::racetest {
namespace {

class RaceScreens : public RaceParts {
 public:
  using RaceParts::RaceParts;

  UIBox Box(const std::string& name) const { return Named(name)->GetComponent<UIRect>()->screenRect(); }
  void Click(SceneObject* o) { o->GetComponent<UIButton>()->Click(); }
  void Laps(int n) {
    for (int i = 0; i < n; ++i) {
      CrossHalf(player);
      CrossFinish(player);
    }
  }
  // Its start crossing, then a lap (past the half-lap line) per further one.
  void Rival(SceneObject* car, int crossings) {
    SceneObject* body = Body(car->tag());
    for (int i = 0; i < crossings; ++i) {
      if (i > 0) CrossHalf(body);
      CrossFinish(body);
    }
  }
  // Lines of the finish pop-up never overlap, and its buttons form one row
  // centred under the panel's centre (as laid out for the coming drawing).
  void ExpectTidyFinish() {
    h.RunFrames(1);
    std::vector<UIBox> lines;
    for (const char* n :
         {"PointsDisplay", "TimeDisplay", "LapsDisplay", "BestDisplay", "CompletedMode", "RewardCoins", "ButtonReward"})
      if (Shown(n) && TextOf(n) != "") lines.push_back(Box(n));
    for (std::size_t i = 0; i < lines.size(); ++i)
      for (std::size_t j = i + 1; j < lines.size(); ++j)
        EXPECT_TRUE(lines[i].y + lines[i].height <= lines[j].y + 0.5f ||
                    lines[j].y + lines[j].height <= lines[i].y + 0.5f)
            << "lines " << i << " and " << j << " overlap";
    const UIBox panel = Named("FinishUI")->FindChild("Panel")->GetComponent<UIRect>()->screenRect();
    float left = 1e9f, right = -1e9f;
    std::vector<UIBox> row;
    for (const char* n : {"MenuButton", "WatchReplayButton", "RetryButton", "NextRaceButton"})
      if (SceneObject* b = Named("FinishUI")->FindDescendant(n); b && b->activeInHierarchy()) {
        const UIBox r = b->GetComponent<UIRect>()->screenRect();
        left = std::min(left, r.x);
        right = std::max(right, r.x + r.width);
        for (const UIBox& other : row) EXPECT_TRUE(r.x >= other.x + other.width || other.x >= r.x + r.width);
        EXPECT_TRUE(r.x >= panel.x && r.x + r.width <= panel.x + panel.width && r.y >= panel.y &&
                    r.y + r.height <= panel.y + panel.height)
            << n << " lies outside the panel";
        row.push_back(r);
      }
    ASSERT_FALSE(row.empty());
    EXPECT_NEAR((left + right) / 2.f, panel.center().x, 1.f) << "button row centred";
    if (!lines.empty()) { EXPECT_LT(lines.back().y + lines.back().height, row.front().y) << "lines above the buttons"; }
    EXPECT_TRUE(panel.x >= 0.f && panel.x + panel.width <= static_cast<float>(Screen::width()) && panel.y >= 0.f &&
                panel.y + panel.height <= static_cast<float>(Screen::height()))
        << "the panel fits the screen";
  }
};

// After a time over the pause is still reachable (the top bar stays); its
// Resume must put back the screen as it was, not the driving buttons.
TEST_F(RaceScreens, ResumeAfterATimeOverBringsNoDrivingButtonsBack) {
  Build(1, 11);  // 65 s
  ASSERT_TRUE(RunUntilFinish(80.0));
  ASSERT_EQ(TextOf("PosDisplay"), "Gameover");
  // The bar's state is noted before the pause, since the test asks that Resume bring back whatever
  // was there, not a fixed state.
  const bool barShown = Shown("TopUI");
  h.TapKey(kBackKey);
  h.RunFrames(2);
  ASSERT_TRUE(Shown("ConfigPopUp"));
  Click(Named("ConfigPopUp")->FindDescendant("CloseButton"));
  h.RunFrames(2);
  EXPECT_FALSE(Shown("ConfigPopUp"));
  EXPECT_TRUE(FinishShown());
  EXPECT_FALSE(Shown("CarControlUI"));
  EXPECT_EQ(Shown("TopUI"), barShown);
  EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(RaceScreens, LastTrackWinAfterARewardVideoShowsBothNoticesApart) {
  Build(0, 17);
  ASSERT_TRUE(RunUntilRacing());
  Laps(3);
  ASSERT_TRUE(Shown("CompletedMode"));
  // The reward callback is called directly, so no video has to play. The win on track 17 already
  // shows CompletedMode, and the reward notice must find room beside it.
  engine().FindObjectOfType<RaceMode>(true)->onAdRewardClosed(true);
  h.RunFrames(60);
  ASSERT_TRUE(Shown("RewardCoins"));
  ExpectTidyFinish();
}

// Both sit at the top of the screen, where the top bar comes only at the
// start: they must be there through the countdown already.
TEST_F(RaceScreens, LapLabelAndClockShowFromTheBuildOn) {
  // Mode 0 shows the lap label and mode 1 the clock, so each mode is checked for its own label.
  for (const auto& [mode, label] : {std::pair{0, "LapInterface"}, std::pair{1, "ClockInterface"}}) {
    SCOPED_TRACE(label);
    Build(mode, 3);
    ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 300));
    EXPECT_FALSE(Shown("TopUI"));
    EXPECT_TRUE(Shown(label));
    const UIBox r = Box(label);
    EXPECT_GE(r.y, 0.f);
    EXPECT_GT(r.height, 20.f);
  }
}

TEST_F(RaceScreens, RaceClockAndLapTimesRunInGameTime) {
  Build(0, 2);  // two laps
  ASSERT_TRUE(RunUntilRacing());
  EXPECT_TRUE(Shown("RaceTime"));
  EXPECT_TRUE(Shown("LapTimes"));
  // 120 frames at 60 a second are 2.0 s, which is also the first lap's time, because the lap is
  // crossed before another frame runs.
  h.RunFrames(120);
  EXPECT_EQ(TextOf("RaceTime"), "0:02.0");
  Laps(1);
  h.RunFrames(1);
  EXPECT_EQ(TextOf("LapTimes"), "Last 0:02.00   Best 0:02.00");
  menu()->ShowConfiguration();
  // These 300 frames would add five seconds if the pause did not stop the clock.
  h.RunFrames(300);
  menu()->CloseConfiguration();
  h.RunFrames(60);
  EXPECT_EQ(TextOf("RaceTime"), "0:03.0") << "a pause stops the clock";
  Laps(1);
  ASSERT_TRUE(FinishShown());
  // The race has run 120 + 1 + 60 = 181 frames, or 3.0167 s. The label cuts this to 3.01, while
  // the store below keeps it rounded to 3017 ms. The second lap is 61 frames, so 1.01 on the label
  // and 1017 in the store.
  EXPECT_EQ(TextOf("TimeDisplay"), "Race time 0:03.01");
  EXPECT_EQ(TextOf("LapsDisplay"), "Laps   0:02.00   0:01.01");
  EXPECT_EQ(TextOf("BestDisplay"), "NEW BEST TIME!   NEW BEST LAP 0:01.01");
  EXPECT_EQ(Settings::GetInt("BestTime_race_2", 0), 3017);
  EXPECT_EQ(Settings::GetInt("BestLap_race_2", 0), 1017);
  ExpectTidyFinish();
}

TEST_F(RaceScreens, RivalsFinishingAheadAreToldAndALostRaceShowsItsTime) {
  Build(0, 2);
  ASSERT_TRUE(RunUntilRacing());
  // A stored best of 50 s is far slower than the six seconds or so this race takes. The time would
  // therefore replace it if a lost race could set a record.
  Settings::SetInt("BestTime_race_2", 50000);
  Rival(tracks()->op01.get(), 3);  // its start crossing and two laps
  h.RunFrames(1);
  EXPECT_TRUE(Shown("RivalNotice"));
  EXPECT_EQ(TextOf("NoticeText"), "A rival has finished first: the win is gone");
  Rival(tracks()->op02.get(), 3);
  h.RunFrames(1);
  EXPECT_EQ(TextOf("NoticeText"), "Both rivals have finished ahead of you");
  h.RunFrames(60 * 6);
  EXPECT_FALSE(Shown("RivalNotice")) << "a short notice";
  Laps(2);
  ASSERT_EQ(TextOf("PosDisplay"), "Position: 3");
  // Only the start of the text is compared, which pins the time to under ten seconds without
  // fixing the exact frame.
  EXPECT_EQ(TextOf("TimeDisplay").rfind("Race time 0:0", 0), 0u) << TextOf("TimeDisplay");
  EXPECT_EQ(TextOf("BestDisplay"), "Best time 0:50.00");
  EXPECT_EQ(Settings::GetInt("BestTime_race_2", 0), 50000) << "a lost race sets no record";
  EXPECT_FALSE(Settings::HasKey("BestLap_race_2"));
  ExpectTidyFinish();
}

// Three time trials on one track: a first time, a slower one, a faster one.
TEST_F(RaceScreens, TimeTrialKeepsTheBestTimeAndMarksANewOne) {
  Build(1, 0);
  struct Trial {
    int frames;
    const char* time;
    const char* best;
    const char* hudBefore;
    std::int32_t stored;
  };
  for (const Trial& t : {Trial{600, "Time 0:10.00", "NEW BEST TIME!", "Best -:--.--", 10000},
                         Trial{900, "Time 0:15.00", "Best time 0:10.00", "Best 0:10.00", 10000},
                         Trial{300, "Time 0:05.00", "NEW BEST TIME!   Was 0:10.00", "Best 0:10.00", 5000}}) {
    SCOPED_TRACE(t.time);
    ASSERT_TRUE(RunUntilRacing());
    EXPECT_EQ(TextOf("TrialBest"), t.hudBefore);
    h.RunFrames(t.frames);
    Laps(1);
    ASSERT_TRUE(FinishShown());
    EXPECT_EQ(TextOf("TimeDisplay"), t.time);
    EXPECT_EQ(TextOf("BestDisplay"), t.best);
    EXPECT_EQ(BestTimes::Read(BestTimes::Record::TrialTime, 0), t.stored);
    ExpectTidyFinish();
    // Going again comes first, and the keys rest on it.
    EXPECT_LT(Box("RetryButton").x, Box("MenuButton").x);
    const UIFocusScope* scope = UIFocusNavigator::TopScope();
    ASSERT_TRUE(scope && scope->preferredFocus);
    EXPECT_EQ(scope->preferredFocus()->sceneObject()->name(), "RetryButton");
    menu()->RetryRace();
  }
}

// TempDir must stay the first base: bases are constructed in the order listed, and RaceScreens is
// given path() in the constructor. It is also destroyed last, after the engine that uses the
// directory.
class RaceScreensOnDisk : private TempDir, public RaceScreens {
 public:
  RaceScreensOnDisk() : RaceScreens(Engine::Config{.dataDir = path()}) {}
  std::filesystem::path store() const { return path() / "settings.json"; }
};

// The record is saved with the win itself, before any menu or focus change
// saves the store: a game killed on the pop-up still has it.
TEST_F(RaceScreensOnDisk, ABestTimeIsSavedWithTheWin) {
  Build(1, 0);
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(600);
  Laps(1);
  ASSERT_TRUE(FinishShown());
  // A second store reads the file itself, so it sees only what has reached the disk and not the
  // values the running game holds in memory.
  SettingsStore reread(store());
  EXPECT_EQ(reread.GetInt("BestTime_time_0", 0), 10000);
  EXPECT_EQ(reread.GetInt("TrackTimeLock1", 0), 1);
  EXPECT_EQ(reread.GetInt("SavedCash", 0), 100);
}

struct LayoutCase {
  int mode, track;
  enum { Win, Lose, TimeOver } how;
  const char* buttons;  // shown, left to right
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "mode " << c.mode << " track " << c.track; }
};

// The fixture already brings a gtest Test base, so only the parameter interface is added.
// TestWithParam would bring in a second one.
class FinishLayout : public RaceScreens, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FinishLayout, EveryButtonCombinationIsCentred) {
  const LayoutCase c = GetParam();
  Build(c.mode, c.track);
  ASSERT_TRUE(RunUntilRacing());
  if (c.how == LayoutCase::TimeOver) {
    ASSERT_TRUE(RunUntilFinish(200.0));
  } else {
    if (c.how == LayoutCase::Lose) Rival(tracks()->op01.get(), 10);
    Laps(3);
  }
  ASSERT_TRUE(FinishShown());
  std::string shown;
  for (const char* n : {"MenuButton", "RetryButton", "NextRaceButton"})
    if (Named("FinishUI")->FindDescendant(n)->activeInHierarchy()) shown += std::string(shown.empty() ? "" : " ") + n;
  EXPECT_EQ(shown, c.buttons);
  ExpectTidyFinish();
  // The fullest row, with the replay offered too, at desktop and phone size.
  Named("FinishUI")->FindDescendant("WatchReplayButton")->SetActive(true);
  for (const auto& [w, height] : {std::pair{1280, 720}, std::pair{915, 412}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(height));
    Screen::SetSize(w, height);
    Named("FinishUI")->FindChild("Panel")->GetComponent<FinishPopUpLayout>()->Arrange();
    ExpectTidyFinish();
    EXPECT_TRUE(Shown("WatchReplayButton"));
  }
  Screen::SetSize(1280, 720);
}

INSTANTIATE_TEST_SUITE_P(Finishes, FinishLayout,
                         ::testing::Values(LayoutCase{0, 0, LayoutCase::Win, "MenuButton NextRaceButton"},
                                           LayoutCase{0, 2, LayoutCase::Lose, "MenuButton RetryButton"},
                                           LayoutCase{0, 17, LayoutCase::Win, "MenuButton"},
                                           LayoutCase{1, 11, LayoutCase::TimeOver, "MenuButton RetryButton"},
                                           LayoutCase{1, 17, LayoutCase::Win, "MenuButton RetryButton"},
                                           LayoutCase{1, 0, LayoutCase::Win, "MenuButton RetryButton NextRaceButton"}));

// The restart key or pad button goes straight back to the countdown, with
// the laps counted again from the start, as the pause's Restart does; a
// free ride has nothing to restart, and a won race's pop-up (no Retry there)
// stays.
TEST_F(RaceScreens, TheRestartKeyStartsAgainFromTheCountdown) {
  struct Case {
    int mode;
    bool pad;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{0, true}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.pad ? " by pad" : " by key"));
    Build(c.mode, 2);  // two laps in a race
    ASSERT_TRUE(RunUntilRacing());
    if (c.pad) engine().input().QueuePadConnected(3, "Pad", false);
    h.RunFrames(120);
    // A trial is one lap: halfway round there.
    if (c.mode == 0) Laps(1), Rival(tracks()->op01.get(), 2);
    else CrossHalf(player);
    h.RunFrames(30);
    ASSERT_TRUE(Racing());
    if (c.pad) {
      engine().input().QueuePadButton(3, PadButton::Back, true);
      h.RunFrames(1);
      engine().input().QueuePadButton(3, PadButton::Back, false);
    } else {
      h.TapKey(KeyCode::T);
    }
    h.RunFrames(2);
    EXPECT_FALSE(Racing());
    EXPECT_EQ(counter->playerLapCount, 1);
    EXPECT_EQ(counter->rc1LapCount, -1);
    EXPECT_EQ(counter->rc2LapCount, -1);
    EXPECT_EQ(TextOf("LapNumber"), "1");
    EXPECT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 120)) << "the countdown runs again";
    ASSERT_TRUE(RunUntilRacing());
    h.RunFrames(1);
    EXPECT_EQ(counter->playerLapCount, 1);
  }
  Build(0, 2);
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(120);
  Laps(2);
  ASSERT_TRUE(FinishShown());
  ASSERT_FALSE(Shown("RetryButton"));
  h.TapKey(KeyCode::T);
  h.RunFrames(2);
  EXPECT_TRUE(FinishShown()) << "a won race stays won";
  Build(2, 0);
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(60);
  h.TapKey(KeyCode::T);
  h.RunFrames(2);
  EXPECT_TRUE(Racing()) << "a free ride goes on";
}

TEST_F(RaceScreens, ARestartThatCannotBePressedLooksIt) {
  Build(2, 0);
  ASSERT_TRUE(RunUntilRacing(1.0));
  menu()->ShowConfiguration();
  h.RunFrames(1);
  SceneObject* restart = Named("RestartButton");
  EXPECT_LT(restart->FindChild("Text")->GetComponent<UIText>()->tint.a, 0.6f) << "the caption is dimmed too";
  EXPECT_LT(restart->GetComponent<UIImage>()->tint.a, 0.6f);
  // The sound button is the control: its caption stays fully opaque, so the dimming belongs to the
  // restart button and not to the whole pop-up.
  EXPECT_EQ(Named("SoundOnButton")->FindChild("Text")->GetComponent<UIText>()->tint.a, 1.f);
}

// The live position on real physics: from the back of the grid the
// autopilot overtakes both opponents; held back, it is overtaken. Either
// way the label agrees with the result at the finish.
struct LivePositionCase {
  float speedShare;
  const char* mustSee;
  friend void PrintTo(const LivePositionCase& c, std::ostream* os) { *os << c.mustSee; }
};

class LivePosition : public RaceScreens, public ::testing::WithParamInterface<LivePositionCase> {};

TEST_P(LivePosition, FollowsTheCarsAroundTheTrack) {
  const LivePositionCase c = GetParam();
  EnterRace("race", 2);
  driver()->skill = c.speedShare;
  driver()->reactionSeconds = 1e6f;
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(30);
  EXPECT_EQ(TextOf("PositionLabel"), "3rd") << "the grid puts the player behind";
  EXPECT_TRUE(Shown("PositionLabel"));
  std::vector<std::string> seen;
  ASSERT_TRUE(h.RunUntil(
      [&] {
        // Only changes of the label are kept. The label is read before the finish is tested, so
        // the last entry is the one showing when the pop-up came up.
        if (seen.empty() || seen.back() != TextOf("PositionLabel")) seen.push_back(TextOf("PositionLabel"));
        return FinishShown();
      },
      60 * 900));
  EXPECT_NE(std::find(seen.begin(), seen.end(), c.mustSee), seen.end());
  // The first character of the label is the place: "3rd" gives "3", to match "Position: 3".
  EXPECT_EQ(TextOf("PosDisplay"), "Position: " + seen.back().substr(0, 1)) << "the last live position is the result";
}

INSTANTIATE_TEST_SUITE_P(Drivers, LivePosition,
                         ::testing::Values(LivePositionCase{1.f, "1st"}, LivePositionCase{0.3f, "3rd"}));

// Automatic on a desktop: the keyboard hides them; a touch anywhere or a
// mouse press where they sit brings them back; a mouse press elsewhere
// (the pause button, the view) changes nothing.
TEST_F(RaceScreens, DrivingButtonsFollowTheInputInUse) {
  Build(0, 0);
  ASSERT_TRUE(RunUntilRacing());
  EXPECT_TRUE(Shown("Button_accelerate")) << "shown until the keyboard is used";
  h.PressKey(KeyCode::UpArrow);
  h.RunFrames(2);
  EXPECT_FALSE(Shown("DrivingButtons"));
  EXPECT_TRUE(Racing()) << "the panel itself stays";
  h.ReleaseKey(KeyCode::UpArrow);
  InputState& in = engine().input();
  // Press and release go into separate frames, so the game sees the button held for one frame.
  auto mouse = [&](Vec2 at) {
    in.QueuePointerMove(at.x, at.y);
    in.QueuePointerButton(0, true);
    h.RunFrames(1);
    in.QueuePointerButton(0, false);
    h.RunFrames(1);
  };
  mouse(Box("TopUI").center());
  EXPECT_FALSE(Shown("DrivingButtons"));
  // The button is hidden at this point, but its box still gives the place where it sits, and a
  // press there is what brings it back.
  mouse(Box("Button_accelerate").center());
  EXPECT_TRUE(Shown("DrivingButtons"));
  // A key hides the buttons again, so that the touch below has something to bring back.
  h.TapKey(KeyCode::Space);
  h.RunFrames(1);
  EXPECT_FALSE(Shown("DrivingButtons"));
  h.FingerDown(1, 400.f, 300.f);
  h.RunFrames(1);
  h.FingerUp(1, 400.f, 300.f);
  h.RunFrames(1);
  EXPECT_TRUE(Shown("DrivingButtons"));
  in.QueuePadConnected(7, "Test pad", false);
  h.RunFrames(1);
  in.QueuePadButton(7, PadButton::A, true);
  h.RunFrames(1);
  EXPECT_FALSE(Shown("DrivingButtons")) << "a pad drives like the keyboard";
}

TEST_F(RaceScreens, DrivingButtonsChoiceFromThePausePopUp) {
  struct Case {
    int clicks;  // on the choice button, from automatic
    bool touchDevice;
    const char* caption;
    bool shownAfterKeys;
  };
  // The clicks step from automatic to always, to never and back to automatic, so three clicks end
  // where none began. The first and last rows share a caption but differ in the device: with a
  // touch screen, keys do not hide the buttons.
  for (const Case c :
       {Case{0, true, "DRIVING BUTTONS: AUTOMATIC", true}, Case{1, false, "DRIVING BUTTONS: ALWAYS", true},
        Case{2, false, "DRIVING BUTTONS: NEVER", false}, Case{3, false, "DRIVING BUTTONS: AUTOMATIC", false}}) {
    SCOPED_TRACE(c.caption);
    // The choice is stored, so it is put back to automatic before each build. Otherwise the clicks
    // would count on from the previous row's choice.
    Settings::SetInt(store_keys::kDrivingButtons.name, 0);
    Build(0, 0);
    engine().input().touchScreenDevice = c.touchDevice;
    ASSERT_TRUE(RunUntilRacing());
    h.TapKey(kBackKey);
    h.RunFrames(1);
    Click(Named("OptionsButton"));
    h.RunFrames(1);
    SceneObject* choice = Named("DrivingButtonsButton");
    for (int i = 0; i < c.clicks; ++i) Click(choice);
    h.RunFrames(1);
    EXPECT_EQ(choice->FindChild("Text")->GetComponent<UIText>()->text, c.caption);
    h.TapKey(kBackKey);  // the Options panel
    h.RunFrames(1);
    h.TapKey(kBackKey);  // the pause
    h.RunFrames(1);
    // This key press is what separates the choices: it hides the buttons under automatic on a
    // desktop, but not under always.
    h.TapKey(KeyCode::UpArrow);
    h.RunFrames(2);
    EXPECT_EQ(Shown("DrivingButtons"), c.shownAfterKeys);
  }
  engine().input().touchScreenDevice = false;
}

TEST_F(RaceScreens, AnUnknownDrivingButtonsValueReadsAsAutomatic) {
  Settings::SetInt(store_keys::kDrivingButtons.name, 7);
  Build(0, 0);
  ASSERT_TRUE(RunUntilRacing());
  // Seeing the buttons before any key is used rules out a reading as never, and the log line must
  // name the key with its bad value.
  EXPECT_TRUE(Shown("DrivingButtons"));
  EXPECT_TRUE(h.log().Contains("DrivingButtons = 7"));
}

TEST_F(RaceScreens, KeyHintsOnTheFirstRaceOnlyAndInThePause) {
  Build(0, 0);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 300));
  ASSERT_TRUE(Shown("KeyHints")) << "over the first countdown";
  const std::string hint = TextOf("KeyHintsText");
  for (const char* part : {"Up arrow / W accelerate", "Down arrow / S brake", "Left arrow / A, Right arrow / D steer",
                           "Space jump", "Escape / P pause", "C camera"})
    EXPECT_NE(hint.find(part), std::string::npos) << part << " in " << hint;
  ASSERT_TRUE(RunUntilRacing());
  EXPECT_TRUE(Shown("KeyHints")) << "still there at the start";
  EXPECT_TRUE(h.RunUntil([&] { return !Shown("KeyHints"); }, 60 * 8)) << "fades a few seconds after the start";
  EXPECT_EQ(Settings::GetInt(store_keys::kKeyHintsSeen.name, 0), 1);

  menu()->ShowConfiguration();
  h.RunFrames(1);
  EXPECT_NE(TextOf("KeysText").find("Up arrow / W accelerate"), std::string::npos) << TextOf("KeysText");
  // With a pad connected the pause lists the pad's layout.
  engine().input().QueuePadConnected(4, "Pad", false);
  h.RunFrames(2);
  const std::string pad = TextOf("KeysText");
  for (const char* part : {"Pad:", "RT accelerate", "LT brake and reverse", "Left stick / D-pad steer", "A jump",
                           "Start / B pause", "Y camera"})
    EXPECT_NE(pad.find(part), std::string::npos) << part << " in " << pad;
  engine().input().QueuePadDisconnected(4);
  h.RunFrames(2);
  EXPECT_NE(TextOf("KeysText").find("Keys:"), std::string::npos) << "the keys again once it is gone";
  menu()->CloseConfiguration();
  // Steering bound to anything but one stick or the d-pad reads as its halves.
  ControlBindings split = ControlBindings::Defaults();
  split.SetPad(DriveAction::Left, 0, PadInput::X);
  split.SetPad(DriveAction::Right, 0, PadInput::RightStickRight);
  // The way back to the track and the restart are in both lists.
  for (bool pad : {false, true}) {
    const std::string text = KeyHints::Describe(ControlBindings::Defaults(), true, pad);
    EXPECT_NE(text.find(pad ? "X back on track" : "R back on track"), std::string::npos) << text;
    EXPECT_NE(text.find(pad ? "Back restart" : "T restart"), std::string::npos) << text;
  }
  const std::string splitText = KeyHints::Describe(split, true, true);
  EXPECT_NE(splitText.find("X, Right stick right / D-pad steer"), std::string::npos) << splitText;

  Build(0, 1);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 300));
  EXPECT_FALSE(Shown("KeyHints")) << "a later race goes without";
}

}  // namespace
}  // namespace tq::racetest
