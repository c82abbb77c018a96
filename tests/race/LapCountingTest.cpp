// Lap counting, positions and the time-trial clock in the real race scene,
// with crossings of the lines handed straight to the triggers.

#include <map>

#include "platform/audio/MusicSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"
#include "race/HouseTrackScene.h"
#include "race/RaceMode.h"
#include "race/TrackHalfLapTrigger.h"
#include "race/TrackLapTrigger.h"
#include "support/RaceTestSupport.h"
#include "support/ServiceTestUtil.h"
#include "vehicle/MobileControls.h"
#include "vehicle/Vehicle.h"
#include "world/Track.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

namespace tq::racetest {
namespace {

// The lap count starts at 1 and a crossing counts only after the half-lap line was passed, so the
// start crossing leaves it at 1 and the race open. The first crossing after CrossHalf is then the
// one that ends a one-lap race.
TEST_F(RaceParts, OneLapRaceEndsAtTheFirstCrossingAfterTheHalfLapLine) {
  Build(0, 0);          // one lap
  CrossFinish(player);  // the start crossing
  EXPECT_EQ(counter->playerLapCount, 1);
  EXPECT_FALSE(FinishShown());
  CrossHalf(player);
  CrossHalf(player);  // several passes count once
  EXPECT_TRUE(TrackHalfLapTrigger::isHalfLapDone());
  CrossFinish(player);
  // A car can touch the finish twice in one step. The repeat must neither reopen the race nor pay
  // again; a second win would show as 200 coins below.
  CrossFinish(player);  // a second collider in the same step
  EXPECT_TRUE(FinishShown());
  // A race win puts the count back to 0, while the label keeps the number it reached, 1 + 1 = 2.
  // The two differ after the finish on purpose of this check, so do not read one for the other.
  EXPECT_EQ(counter->playerLapCount, 0);
  EXPECT_EQ(TextOf("LapNumber"), "2");
  EXPECT_FALSE(TrackHalfLapTrigger::isHalfLapDone());
  EXPECT_EQ(Coins(), 100);
}

TEST_F(RaceParts, OtherCarsOnTheHalfLapLineChangeNothing) {
  // Track 2 takes two laps, so a lap counted by mistake would raise the count to 2 instead of
  // ending the race.
  Build(0, 2);
  CrossHalf(Body(tracks()->op01.get()->tag()));
  CrossHalf(Body("Untagged"));
  EXPECT_FALSE(TrackHalfLapTrigger::isHalfLapDone());
  // Without a half-lap pass by the player this crossing is worth nothing. Had a rival's or an
  // untagged body's pass set the shared flag, the count would read 2.
  CrossFinish(player);
  EXPECT_EQ(counter->playerLapCount, 1);
}

// Position by the opponents' counts when the player completes the last of
// L = 2 laps (track 2).
struct PositionCase {
  // Laps completed by op01 and op02 when the player finishes; -1 stands for a rival that never
  // crossed the line.
  int c1, c2;
  const char* shown;
  friend void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.c1 << "/" << c.c2 << " laps"; }
};

class RacePositions : public RaceParts, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(RacePositions, FromTheOpponentCounts) {
  const PositionCase c = GetParam();
  Build(0, 2);
  SceneObject* r1 = Body(tracks()->op01.get()->tag());
  SceneObject* r2 = Body(tracks()->op02.get()->tag());
  // Counts start at -1: the start crossing brings them to 0, then every lap
  // needs the half-lap line.
  for (auto [rival, laps] : {std::pair{r1, c.c1}, std::pair{r2, c.c2}}) {
    if (laps >= 0) CrossFinish(rival);
    for (int i = 0; i < laps; ++i) {
      CrossHalf(rival);
      CrossFinish(rival);
    }
  }
  CrossFinish(Body("Opponent-unknown"));
  EXPECT_EQ(counter->rc1LapCount, c.c1);
  EXPECT_EQ(counter->rc2LapCount, c.c2);
  for (int lap = 0; lap < 2; ++lap) {
    CrossHalf(player);
    CrossFinish(player);
  }
  ASSERT_TRUE(FinishShown());
  EXPECT_EQ(TextOf("PosDisplay"), c.shown);
  EXPECT_EQ(counter->rcLapCount, (std::vector<std::int32_t>{c.c1, c.c2}));
  EXPECT_EQ(counter->rc1LapCount, -1) << "taking the counts resets them";
  const bool won = std::string(c.shown) == "Position: 1";
  EXPECT_EQ(Coins(), won ? 100 : 0);
  EXPECT_EQ(Settings::GetInt("TrackRaceLock3", 0), won ? 1 : 0);
  EXPECT_EQ(Shown("NextRaceButton"), won);
  EXPECT_EQ(Shown("RetryButton"), !won);
}

// The place is one plus the number of rivals that have already completed L = 2 laps. So 2/2 gives
// 1 + 2 = 3, 3/0 gives 1 + 1 = 2 and 1/1 gives 1. A rival with an equal count is ahead, since it
// got there before the player.
INSTANTIATE_TEST_SUITE_P(Counts, RacePositions,
                         ::testing::Values(PositionCase{2, 2, "Position: 3"}, PositionCase{2, 1, "Position: 2"},
                                           PositionCase{1, 2, "Position: 2"}, PositionCase{3, 0, "Position: 2"},
                                           PositionCase{1, 1, "Position: 1"}, PositionCase{-1, -1, "Position: 1"}));

// An opponent's crossing counts only after its own pass of the half-lap
// line: one put back behind the line (by a reset or a knock) crosses it
// again for nothing.
TEST_F(RaceParts, OpponentsCountALapOnlyAfterTheirHalfLap) {
  Build(0, 2);
  SceneObject* r1 = Body(tracks()->op01.get()->tag());
  SceneObject* r2 = Body(tracks()->op02.get()->tag());
  CrossFinish(r1);  // the start crossing
  CrossFinish(r1);
  EXPECT_EQ(counter->rc1LapCount, 0);
  CrossHalf(r2);  // the other rival's pass is its own
  CrossFinish(r1);
  EXPECT_EQ(counter->rc1LapCount, 0);
  CrossHalf(r1);
  CrossHalf(r1);
  CrossFinish(r1);
  CrossFinish(r1);
  EXPECT_EQ(counter->rc1LapCount, 1);
  EXPECT_EQ(counter->rc2LapCount, -1);
}

// A crossing of either line against the way the track runs counts nothing,
// for the player and the opponents, and one back over the half-lap line
// takes its pass away.
TEST_F(RaceParts, CrossingsTheWrongWayCountNothing) {
  // The finish and half-lap lines of a track face the same way round it
  // only near each other; each line is crossed along its own axis.
  auto moving = [&](const std::string& tag, float along, const Component* line) {
    SceneObject* o = Body(tag);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->setVelocity(line->transform().forward() * along);
    return o;
  };
  Build(0, 0);
  CrossHalf(moving("Player", -12.f, half));
  EXPECT_FALSE(TrackHalfLapTrigger::isHalfLapDone());
  CrossHalf(moving("Player", 12.f, half));
  CrossHalf(moving("Player", -12.f, half));
  EXPECT_FALSE(TrackHalfLapTrigger::isHalfLapDone()) << "back over the half-lap line";
  CrossHalf(moving("Player", 12.f, half));
  CrossFinish(moving("Player", -12.f, counter));
  EXPECT_EQ(counter->playerLapCount, 1);
  EXPECT_FALSE(FinishShown());
  CrossFinish(moving("Player", 12.f, counter));
  EXPECT_TRUE(FinishShown()) << "driven the right way, the lap counts";

  Build(0, 2);
  const std::string tag = tracks()->op01.get()->tag();
  CrossFinish(moving(tag, -12.f, counter));
  EXPECT_EQ(counter->rc1LapCount, -1);
  CrossFinish(moving(tag, 12.f, counter));
  CrossHalf(moving(tag, -12.f, half));
  CrossFinish(moving(tag, 12.f, counter));
  EXPECT_EQ(counter->rc1LapCount, 0);
  CrossHalf(moving(tag, 12.f, half));
  CrossFinish(moving(tag, 12.f, counter));
  EXPECT_EQ(counter->rc1LapCount, 1);
}

// Retry resets the counts at once, but the track is rebuilt a frame later:
// an old opponent crossing the line in between must not start the new race
// a lap ahead (on a one-lap track, a race the player could not win).
TEST_F(RaceParts, CrossingsBetweenRetryAndTheRebuildCountForNothing) {
  Build(0, 0);
  CrossHalf(player);
  CrossFinish(player);
  ASSERT_TRUE(FinishShown());
  SceneObject* oldRival = Body(tracks()->op01.get()->tag());
  SceneObject* oldRival2 = Body(tracks()->op02.get()->tag());
  menu()->RetryRace();
  CrossFinish(oldRival);
  CrossHalf(oldRival2);
  CrossFinish(oldRival2);
  CrossHalf(player);
  h.RunFrames(1);
  ASSERT_FALSE(FinishShown());
  EXPECT_EQ(counter->rc1LapCount, -1);
  EXPECT_EQ(counter->rc2LapCount, -1);
  EXPECT_EQ(counter->playerLapCount, 1);
  EXPECT_FALSE(TrackHalfLapTrigger::isHalfLapDone());
  // The new race: both rivals make their start crossing, the player wins.
  CrossFinish(Body(tracks()->op01.get()->tag()));
  CrossFinish(Body(tracks()->op02.get()->tag()));
  CrossFinish(player);
  CrossHalf(player);
  CrossFinish(player);
  ASSERT_TRUE(FinishShown());
  EXPECT_EQ(TextOf("PosDisplay"), "Position: 1");
}

TEST_F(RaceParts, LapsDrivenAfterTheFinishDoNotPayAgain) {
  Build(0, 0);
  CrossHalf(player);
  CrossFinish(player);
  ASSERT_EQ(Coins(), 100);
  // These are complete laps with the half-lap line passed, so what stops a second payment must be
  // the finished race and not the half-lap flag.
  for (int i = 0; i < 3; ++i) {
    CrossHalf(player);
    CrossFinish(player);
  }
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(Settings::GetInt("RaceWon", 0), 0) << "no games service here; nothing counted twice either";
}

TEST_F(RaceParts, WinningTheLastTrackShowsTheCompletedNotice) {
  // Track 17 is the last one, and three laps are enough to finish it. The lock key for 18 is still
  // written, but the completed notice takes the place of both the next and the retry button.
  Build(0, 17);
  for (int lap = 0; lap < 3; ++lap) {
    CrossHalf(player);
    CrossFinish(player);
  }
  ASSERT_TRUE(FinishShown());
  EXPECT_EQ(Settings::GetInt("TrackRaceLock18", 0), 1);
  EXPECT_TRUE(Shown("CompletedMode"));
  EXPECT_FALSE(Shown("RetryButton"));
  EXPECT_FALSE(Shown("NextRaceButton"));
}

// A reward offer not taken at an earlier win stays up through the retry; a
// win with no video ready takes it down.
TEST_F(RaceParts, NoRewardButtonAtAWinWithoutAReadyVideo) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Build(mode, 0);
    if (mode == 1) { ASSERT_TRUE(RunUntilRacing()); }
    // Shown by hand, this stands for the offer left over from an earlier win, which the finish has
    // to hide.
    Named("ButtonReward")->SetActive(true);
    CrossHalf(player);
    CrossFinish(player);
    ASSERT_TRUE(FinishShown());
    // Settings outlive the rebuild within one test: the race pays 100, and the time trial adds its
    // own 100 to make 200.
    EXPECT_EQ(Coins(), mode == 0 ? 100 : 200);
    EXPECT_FALSE(Shown("ButtonReward"));
  }
}

TEST_F(RaceParts, TimeTrialEndsAtTheFirstCountedCrossingWhateverTheLaps) {
  Build(1, 2);  // two laps in race mode
  ASSERT_TRUE(RunUntilRacing());
  CrossHalf(player);
  CrossFinish(player);
  ASSERT_TRUE(FinishShown());
  EXPECT_EQ(TextOf("PosDisplay"), "¡Congrats!");
  // Unlike a won race, which resets the count to 0, a won time trial leaves it at 1.
  EXPECT_EQ(counter->playerLapCount, 1);
  EXPECT_EQ(Settings::GetInt("TrackTimeLock3", 0), 1);
  // Driving on after the win neither pays nor restarts the clock.
  const std::string stopped = Clock();
  CrossHalf(player);
  CrossFinish(player);
  // Half a second of frames, so a clock that had started again would have changed its reading.
  h.RunFrames(30);
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(Clock(), stopped);
}

TEST_F(RaceParts, WinningTheLastTimeTrial) {
  Build(1, 17);
  ASSERT_TRUE(RunUntilRacing());
  CrossHalf(player);
  CrossFinish(player);
  EXPECT_EQ(Settings::GetInt("TrackTimeLock18", 0), 1);
  EXPECT_TRUE(Shown("CompletedMode"));
  EXPECT_TRUE(Shown("RetryButton")) << "a trial offers another go";
  EXPECT_FALSE(Shown("NextRaceButton"));
}

TEST_F(RaceParts, CrossingAfterTheTimeOverDoesNotWin) {
  Build(1, 11);  // 65 s
  // Nobody drives here. The 80 s leave room for the countdown and the whole 65 s limit.
  ASSERT_TRUE(RunUntilFinish(80.0));
  ASSERT_EQ(TextOf("PosDisplay"), "Gameover");
  CrossHalf(player);
  CrossFinish(player);
  EXPECT_EQ(TextOf("PosDisplay"), "Gameover");
  EXPECT_EQ(Coins(), 0);
}

// The clock during the countdown and on the first running frame.
struct ClockCase {
  int track;
  std::int64_t limit;  // 0: the default of the track
  // Minutes, seconds and a third field, joined by colons, as they stand during the countdown and
  // one frame after the hand-over.
  const char* counting;
  const char* firstFrame;
  friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << "track " << c.track << " limit " << c.limit; }
};

class TimeTrialClock : public RaceParts, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TimeTrialClock, ReadsTheLimitThenStarts) {
  const ClockCase c = GetParam();
  // The limit must be in the remote configuration before Build, which sets up the clock. A case
  // with limit 0 leaves the configuration alone and so reads the track's default.
  if (c.limit > 0) {
    auto* rc = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
    rc->values["time_track_" + std::to_string(c.track)] = c.limit;
  }
  Build(1, c.track);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 300));
  EXPECT_EQ(Clock(), c.counting);
  ASSERT_TRUE(RunUntilRacing());
  // At the hand-over the clock still shows the full limit. The next frame takes off a whole second
  // and sets the third field to 10, so 65 s goes from 01:05:00 to 01:04:10.
  h.RunFrames(1);
  EXPECT_EQ(Clock(), c.firstFrame);
}

INSTANTIATE_TEST_SUITE_P(Limits, TimeTrialClock,
                         ::testing::Values(ClockCase{11, 0, "01:05:00", "01:04:09"},
                                           ClockCase{1, 0, "02:30:00", "02:29:09"},
                                           ClockCase{0, 120, "02:00:00", "01:59:09"}));

// The tenths field shows two digits, 09 down to 00, each for a tenth of a
// second (at 60 frames a second, six frames each).
TEST_F(RaceParts, TheTenthsCountDownEvenly) {
  Build(1, 11);
  ASSERT_TRUE(RunUntilRacing());
  std::map<std::string, int> frames;
  for (int i = 0; i < 600; ++i) {
    h.RunFrames(1);
    ++frames[TextOf("MilliBox")];
  }
  ASSERT_EQ(frames.size(), 10u);
  for (int d = 0; d < 10; ++d) {
    const std::string shown = "0" + std::to_string(d);
    EXPECT_NEAR(frames[shown], 60, 10) << shown;
  }
}

// A negative limit would run the clock past zero for ever, a limit of 0 end
// the trial as it starts; either reads as the track's default limit
// instead, with a log line.
class UnusableTimeLimit : public RaceParts, public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(UnusableTimeLimit, FallsBackToTheTracksDefault) {
  auto* rc = ServiceHub::Get().SetRemoteConfig(std::make_unique<testutil::FixedRemoteConfig>());
  rc->values["time_track_11"] = GetParam();
  Build(1, 11);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 300));
  EXPECT_EQ(Clock(), "01:05:00");
  EXPECT_TRUE(h.log().Contains("time_track_11 = " + std::to_string(GetParam()) + " is below one second"));
  ASSERT_TRUE(RunUntilRacing());
  // A limit of 0 used as it stands would have ended the trial within this second.
  h.RunFrames(60);
  EXPECT_FALSE(Shown("FinishUI")) << "the trial is still running a second in";
  // The trial still has to end by itself; a clock counting from -5 would never reach zero and this
  // wait would fail.
  ASSERT_TRUE(RunUntilFinish(80.0));
  EXPECT_EQ(TextOf("PosDisplay"), "Gameover");
}

INSTANTIATE_TEST_SUITE_P(Limits, UnusableTimeLimit, ::testing::Values(std::int64_t{-5}, std::int64_t{0}));

TEST_F(RaceParts, TheClockRunsDownInGameTimeToTheTimeOver) {
  Build(1, 11);
  ASSERT_TRUE(RunUntilRacing());
  const double started = Time::time();
  ASSERT_TRUE(RunUntilFinish(80.0));
  const double took = Time::time() - started;
  EXPECT_GE(took, 65.0);
  // The clock counts 65 separate seconds, and each may end up to one frame late. With one frame to
  // spare that is 66 / 60 = 1.1 s, so the bound is 66.1 s.
  EXPECT_LT(took, 65.0 + 66.0 / 60.0) << "at most one frame longer per counted second";
}

TEST_F(RaceParts, MusicFollowsTheSharedSoundKey) {
  Build(0, 0);
  menu()->SoundOff();
  // The default given is the opposite of the value expected, here and after SoundOn, so a key that
  // was never written fails the check.
  EXPECT_EQ(Settings::GetInt("SoundOn", 1), 0);
  EXPECT_FALSE(Named("SoundOnButton")->activeSelf());
  EXPECT_TRUE(Named("SoundOffButton")->activeSelf());
  EXPECT_FALSE(menu()->musicInGame.get()->isPlaying());
  menu()->SoundOn();
  EXPECT_EQ(Settings::GetInt("SoundOn", 0), 1);
  EXPECT_TRUE(Named("SoundOnButton")->activeSelf());
  EXPECT_FALSE(Named("SoundOffButton")->activeSelf());
  EXPECT_TRUE(menu()->musicInGame.get()->isPlaying());
}

TEST_F(RaceParts, RevokeButtonOnlyAfterConsent) {
  Build(0, 0);
  ASSERT_TRUE(RunUntilRacing());
  menu()->ShowConfiguration();
  EXPECT_FALSE(Shown("RevokeButton"));
  // The button's state is settled when the pop-up opens, so it has to be closed and opened again
  // after the consent is stored.
  menu()->CloseConfiguration();
  Settings::SetInt("GDPR_UserGaveConsent", 1);
  menu()->ShowConfiguration();
  EXPECT_TRUE(Shown("RevokeButton"));
  Named("RevokeButton")->GetComponent<UIButton>()->Click();
  // The default of 1 makes sure the 0 was really written. Revoking also asks the engine to quit.
  EXPECT_EQ(Settings::GetInt("GDPR_UserGaveConsent", 1), 0);
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(RaceParts, BackToMenuLoadsTheMenuAndResumesTime) {
  Build(0, 0);
  // An empty scene under the menu's name gives the load a target without building the real menu.
  engine().RegisterScene("Menu", [] {});
  ASSERT_TRUE(RunUntilRacing());
  menu()->ShowConfiguration();
  Named("ConfigPopUp")->FindDescendant("MenuButton")->GetComponent<UIButton>()->Click();
  // The time scale is back at 1 and the overlay is up within the click itself, while the scene
  // changes only in the next frame. Leaving the scale at 0 would carry the pause into the menu.
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(Shown("LoadingMenu"));
  h.RunFrames(1);
  EXPECT_EQ(engine().activeScene(), "Menu");
}

TEST_F(RaceParts, RetryAfterALostRaceStartsFromLapOne) {
  Build(0, 2);
  SceneObject* r1 = Body(tracks()->op01.get()->tag());
  CrossFinish(r1);
  for (int lap = 0; lap < 2; ++lap) {
    CrossHalf(r1);
    CrossFinish(r1);
  }
  for (int lap = 0; lap < 2; ++lap) {
    CrossHalf(player);
    CrossFinish(player);
  }
  ASSERT_EQ(TextOf("PosDisplay"), "Position: 2");
  CrossHalf(player);
  CrossFinish(r1);
  menu()->RetryRace();
  EXPECT_EQ(counter->playerLapCount, 1);
  EXPECT_EQ(counter->rc1LapCount, -1);
  EXPECT_EQ(counter->rc2LapCount, -1);
  EXPECT_FALSE(TrackHalfLapTrigger::isHalfLapDone());
  EXPECT_EQ(TextOf("LapNumber"), "1");
  EXPECT_FALSE(FinishShown());
  EXPECT_EQ(tracks()->track.get()->GetComponent<Track>()->trackIndex, 2);
  // The new opponents are the ones counted.
  EXPECT_EQ(counter->rivalCar1.get(), tracks()->op01.get());
}

TEST_F(RaceParts, DrivingButtonsHeldTogetherAndClearedWhenShownAgain) {
  Build(0, 0);
  ASSERT_TRUE(RunUntilRacing());
  auto* controls = Named("CarControlUI")->GetComponent<MobileControls>();
  ASSERT_EQ(controls->vehicle.get(), tracks()->car.get()->GetChild(0)->GetComponent<Vehicle>());
  UIButton* gas = Named("Button_accelerate")->GetComponent<UIButton>();
  UIButton* left = Named("Button_left")->GetComponent<UIButton>();
  // Two pointer ids stand for two fingers. Releasing pointer 2 must let go of the left button
  // alone and leave the gas held by pointer 1.
  gas->Press(1);
  left->Press(2);
  EXPECT_TRUE(controls->controls["accelerate"]);
  EXPECT_TRUE(controls->controls["left"]);
  SceneObject* car = tracks()->car.get()->GetChild(1);
  const Vec3 from = car->transform().position();
  h.RunFrames(90);
  EXPECT_GT(Distance(car->transform().position(), from), 3.f) << "the held gas drives the car";
  left->Release(2);
  EXPECT_FALSE(controls->controls["left"]);
  EXPECT_TRUE(controls->controls["accelerate"]);
  // Paused with the gas held: the release never arrives.
  menu()->ShowConfiguration();
  // Closing the pop-up shows the driving buttons again, and that has to drop what was held.
  // Otherwise the gas would stay down with no finger on it.
  menu()->CloseConfiguration();
  EXPECT_FALSE(controls->controls["accelerate"]);
  Named("Button_jump")->GetComponent<UIButton>()->Click();
}

TEST_F(RaceParts, FreeRideStartsOnItsOwnPoseWithoutRivals) {
  Build(2, 4);
  h.RunFrames(2);
  SceneObject* car = tracks()->car.get();
  const Vec3 start = FreeRideStartPose().position;
  EXPECT_LT(Distance(car->transform().position(), start), 1e-3f);
  EXPECT_EQ(counter->rivalCar1.get(), nullptr);
  EXPECT_EQ(counter->rivalCar2.get(), nullptr);
  EXPECT_TRUE(tracks()->instCheckpointFM.get());
  EXPECT_TRUE(tracks()->instRamps.get());
  EXPECT_TRUE(tracks()->instspawnchair.get());
  // A free ride keeps its path in instCheckpointFM and leaves checkpoint, the field of the race
  // path, empty.
  EXPECT_EQ(tracks()->checkpoint.get(), nullptr);
  EXPECT_FALSE(Shown("CountDown"));
}

}  // namespace
}  // namespace tq::racetest
