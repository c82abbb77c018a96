// Whole races on real physics with the real tracks: the autopilot drives
// the player's car through its controls, the built-in player presses the
// pop-ups' buttons.

#include <set>
#include <utility>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"
#include "race/TrackLapTrigger.h"
#include "services/AdmobManager.h"
#include "support/RaceTestSupport.h"
#include "vehicle/AICar.h"
#include "vehicle/Autopilot.h"
#include "vehicle/Vehicle.h"
#include "world/Track.h"

namespace tq::racetest {
namespace {

// Plays races from the scene's start to a chosen moment and checks what the player is left with:
// pop-up texts, coins, saved locks, counted events and the cars in the scene. EnterRace picks the
// mode and track and, unless told otherwise, has the player's car driven; the tests then step
// frames until the countdown, the hand-over or the finish. The first tests go through to a win or
// a loss, the next measure the countdown and the clock, and several later ones rebuild the track
// through the menu or StartTrack and let ExpectOneBuild count what stands afterwards.
class RaceFlow : public RaceScene {};

TEST_F(RaceFlow, RaceOnTrack0IsWonAndPaid) {
  EnterRace("race", 0);
  driver()->reactionSeconds = 1e6f;  // stay on the pop-up
  ASSERT_TRUE(RunUntilFinish(240.0));
  EXPECT_EQ(TextOf("PosDisplay"), "Position: 1");
  EXPECT_EQ(TextOf("PointsDisplay"), "You have earned 100 points");
  EXPECT_EQ(Coins(), 100);
  // A win on track 0 writes the key ending in 1. The default of 0 makes an unwritten key fail
  // here, while in the lost race the same default lets it pass.
  EXPECT_EQ(Settings::GetInt("TrackRaceLock1", 0), 1);
  EXPECT_EQ(Settings::GetInt("RaceWon", 0), 1);
  EXPECT_EQ(DataManager::Instance()->GetRacesWonsInSession(), 1);
  EXPECT_EQ(Count("RaceMode", "Start", "Track0"), 1);
  EXPECT_EQ(Count("RaceMode", "Win", "Track0"), 1);
  EXPECT_TRUE(Shown("NextRaceButton"));
  EXPECT_FALSE(Shown("RetryButton"));
  EXPECT_FALSE(Shown("CompletedMode"));
  EXPECT_FALSE(Shown("TopUI"));
  EXPECT_FALSE(Shown("CarControlUI"));
  EXPECT_EQ(TextOf("LapTotal"), "Lap:   /1");
  // The label starts at 1 for the first lap, so after the single lap it stands at 2, one past the
  // total.
  EXPECT_EQ(TextOf("LapNumber"), "2") << "the one lap of track 0 driven";
}

TEST_F(RaceFlow, RaceLostWhenHeldBackPaysNothing) {
  EnterRace("race", 0);
  // The low skill is all that sets this drive apart from the won race, and the slower car gets a
  // limit of 900 instead of 240 to reach the finish.
  driver()->skill = 0.3f;
  driver()->reactionSeconds = 1e6f;
  ASSERT_TRUE(RunUntilFinish(900.0));
  const std::string pos = TextOf("PosDisplay");
  // Either lower place is a loss, so the test does not depend on whether the slow car still beats
  // one of the two opponents.
  EXPECT_TRUE(pos == "Position: 2" || pos == "Position: 3") << pos;
  EXPECT_EQ(TextOf("PointsDisplay"), "");
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Settings::GetInt("TrackRaceLock1", 0), 0);
  EXPECT_EQ(Settings::GetInt("RaceWon", 0), 0);
  EXPECT_EQ(Count("RaceMode", "Lose", "Track0"), 1);
  EXPECT_TRUE(Shown("RetryButton"));
  EXPECT_FALSE(Shown("NextRaceButton"));
  EXPECT_FALSE(Shown("ButtonReward"));
}

TEST_F(RaceFlow, TimeTrialWonBeforeTheClockRunsOut) {
  EnterRace("time", 0);
  driver()->reactionSeconds = 1e6f;
  ASSERT_TRUE(RunUntilFinish(120.0));
  EXPECT_EQ(TextOf("PosDisplay"), "¡Congrats!");
  EXPECT_EQ(TextOf("PointsDisplay"), "You have earned 100 points");
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(Settings::GetInt("TrackTimeLock1", 0), 1);
  EXPECT_EQ(Settings::GetInt("RaceWon", 0), 1);
  EXPECT_EQ(Count("TimeMode", "Win", "Track0"), 1);
  EXPECT_TRUE(Shown("NextRaceButton"));
  EXPECT_TRUE(Shown("RetryButton")) << "a trial offers another go";
  EXPECT_FALSE(Shown("TopUI"));
  // The clock stopped at the time left.
  const std::string left = TextOf("MinuteBox") + TextOf("SecondBox") + TextOf("MilliBox");
  // If the clock still ran, these 60 frames would take a second off the text.
  h.RunFrames(60);
  EXPECT_EQ(TextOf("MinuteBox") + TextOf("SecondBox") + TextOf("MilliBox"), left);
}

TEST_F(RaceFlow, TimeTrialLostByTimeOver) {
  EnterRace("time", 0, /*drive=*/false);
  // The limit of 1:30 and the 4.5 s from overlay to hand-over make 94.5 s, so 100 leaves only a
  // few seconds to spare. A longer time limit or countdown needs a larger value here.
  ASSERT_TRUE(RunUntilFinish(100.0));
  EXPECT_EQ(TextOf("PosDisplay"), "Gameover");
  EXPECT_EQ(TextOf("PointsDisplay"), "");
  EXPECT_EQ(TextOf("MinuteBox"), "00");
  EXPECT_EQ(TextOf("SecondBox"), "00");
  EXPECT_EQ(TextOf("MilliBox"), "00");
  EXPECT_TRUE(Shown("RetryButton"));
  EXPECT_FALSE(Shown("NextRaceButton"));
  EXPECT_FALSE(Shown("ButtonReward"));
  EXPECT_FALSE(Shown("CompletedMode"));
  EXPECT_TRUE(Shown("TopUI")) << "a time over leaves the top bar";
  EXPECT_FALSE(Shown("CarControlUI"));
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Settings::GetInt("TrackTimeLock1", 0), 0);
  EXPECT_EQ(Count("TimeMode", "Lose", "Track0"), 1);
}

// Countdown: "3" 0.5 s after the overlay came down, then one label a
// second; the car and the opponents get going one second after "GO!".
TEST_F(RaceFlow, CountdownOrderAndTimings) {
  EnterRace("race", 0, /*drive=*/false);
  std::vector<std::pair<std::string, double>> shown;
  // A value of -1 marks a moment not seen yet. The overlay time is taken once, and the labels and
  // the hand-over are measured from it rather than from the scene's start.
  double overlayDown = -1.0, handedOver = -1.0;
  SceneObject* op1 = tracks()->op01.get();
  SceneObject* op2 = tracks()->op02.get();
  ASSERT_TRUE(op1 && op2);
  const Vec3 p1 = op1->transform().position(), p2 = op2->transform().position();
  bool movedEarly = false;
  ASSERT_TRUE(h.RunUntil(
      [&] {
        const double t = Time::time();
        if (overlayDown < 0 && !Shown("LoadingMenu")) overlayDown = t;
        // The condition runs again and again while one label stands, so a text is stored only when
        // it differs from the last one stored. Four entries then mean four changes of label.
        if (Shown("CountDown") && (shown.empty() || shown.back().first != TextOf("CountDown")))
          shown.emplace_back(TextOf("CountDown"), t);
        // Returning here keeps the hand-over frame out of the checks below, because the opponents
        // are allowed to move and have their AICar enabled from then on.
        if (Racing()) {
          handedOver = t;
          return true;
        }
        // The allowance of 0.05 lets a car settle on the grid without counting as a start.
        if (Distance(op1->transform().position(), p1) > 0.05f || Distance(op2->transform().position(), p2) > 0.05f)
          movedEarly = true;
        EXPECT_FALSE(op1->GetComponent<AICar>()->enabled());
        return false;
      },
      600));
  EXPECT_FALSE(movedEarly);
  ASSERT_EQ(shown.size(), 4u);
  const char* order[] = {"3", "2", "1", "GO!"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shown[i].first, order[i]);
    // The labels are due 0.5, 1.5, 2.5 and 3.5 s after the overlay came down. The tolerance of
    // 0.04 s is a little over two frames at 60 a second.
    EXPECT_NEAR(shown[i].second - overlayDown, 0.5 + static_cast<double>(i), 0.04) << order[i];
  }
  EXPECT_NEAR(handedOver - overlayDown, 4.5, 0.04);
  EXPECT_FALSE(Shown("CountDown"));
  EXPECT_TRUE(Shown("TopUI"));
  EXPECT_TRUE(op1->GetComponent<AICar>()->enabled());
  EXPECT_TRUE(op2->GetComponent<AICar>()->enabled());
  EXPECT_TRUE(op1->GetComponent<Rigidbody>()->useGravity);
  h.RunFrames(60);
  EXPECT_GT(Distance(op1->transform().position(), p1), 1.f) << "the opponents drive after the start";
}

TEST_F(RaceFlow, TheCarsOwnKeysDoNotStartItBeforeTheHandOver) {
  EnterRace("race", 0, /*drive=*/false);
  SceneObject* ball = tracks()->car.get()->GetChild(1);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 300));
  h.RunFrames(10);
  const Vec3 from = ball->transform().position();
  // Both keys go down before the hand-over and the test does not let them go. The same presses
  // must therefore be ignored at first and drive the car later without a new press.
  h.PressKey(KeyCode::UpArrow);
  h.PressKey(KeyCode::W);
  h.RunUntil([&] { return Racing(); }, 600);
  EXPECT_LT(Distance(ball->transform().position(), from), 0.2f) << "held on the grid";
  h.RunFrames(60);
  EXPECT_GT(Distance(ball->transform().position(), from), 2.f) << "the keys drive once handed over";
}

TEST_F(RaceFlow, ClockReadsTheFullLimitDuringTheCountdown) {
  EnterRace("time", 0, /*drive=*/false);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 300));
  EXPECT_EQ(TextOf("MinuteBox") + ":" + TextOf("SecondBox") + ":" + TextOf("MilliBox"), "01:30:00");
  ASSERT_TRUE(RunUntilRacing());
  EXPECT_EQ(TextOf("MinuteBox") + ":" + TextOf("SecondBox") + ":" + TextOf("MilliBox"), "01:30:00");
  h.RunFrames(1);
  // One frame of 1/60 s leaves about 89.98 s, which is 1 minute, 29 whole seconds and nine tenths.
  // The last box thus shows tenths with a leading zero, not hundredths, which would read 98.
  EXPECT_EQ(TextOf("MinuteBox") + ":" + TextOf("SecondBox") + ":" + TextOf("MilliBox"), "01:29:09");
}

// One track, one car and for a race one path and two opponents, whatever
// rebuilt the scene.
void ExpectOneBuild(RaceScene& s, bool race) {
  EXPECT_EQ(s.engine().FindObjectsOfType<Track>(true).size(), 1u);
  EXPECT_EQ(s.engine().FindObjectsOfType<Vehicle>(true).size(), 1u);
  // Race and time trial fit this helper. A free ride has one path too but a growing number of
  // opponents, so its test does its own counting.
  EXPECT_EQ(s.engine().FindAllWithTag("Checkpoints").size(), race ? 1u : 0u);
  EXPECT_EQ(s.engine().FindObjectsOfType<AICar>(true).size(), race ? 2u : 0u);
}

// Every build brings meshes of its own (ramps, floor); what the physics
// keeps for them must go with them, or memory grows race after race.
TEST_F(RaceFlow, RebuildsLeaveNoCollisionDataBehind) {
  EnterRace("race", 5, /*drive=*/false);
  ASSERT_TRUE(RunUntilRacing());
  auto* physics = engine().GetSubsystem<PhysicsWorld>();
  ASSERT_NE(physics, nullptr);
  int mostEarly = 0, mostLate = 0;
  // The peaks of builds 1 to 60 and 61 to 120 are compared, so the count may vary from one build
  // to the next. A single mesh left behind by each build would put the second peak about 60 above
  // the first.
  for (int build = 1; build <= 120; ++build) {
    menu()->RetryRace();
    h.RunFrames(2);  // the physics builds the new shapes at its next step
    (build <= 60 ? mostEarly : mostLate) = std::max(build <= 60 ? mostEarly : mostLate, physics->cachedMeshCount());
  }
  EXPECT_LE(mostLate, mostEarly) << "the cache keeps growing with the builds";
}

TEST_F(RaceFlow, NextRaceFromTrack16BuildsTrack17InPlace) {
  EnterRace("race", 16, /*drive=*/false);
  ASSERT_TRUE(RunUntilRacing());
  const int loads = engine().sceneLoadCount();
  menu()->NextRace();
  // The track number changes inside the call, before any frame has run, so the build that follows
  // can already read 17.
  EXPECT_EQ(DataManager::Instance()->actualTrack, 17);
  h.RunFrames(1);  // the build falls in the conductor's next Update
  EXPECT_EQ(tracks()->track.get()->GetComponent<Track>()->trackIndex, 17);
  EXPECT_EQ(TextOf("LapNumber"), "1");
  EXPECT_FALSE(Shown("TopUI"));
  ExpectOneBuild(*this, true);
  ASSERT_TRUE(RunUntilRacing());
  EXPECT_EQ(engine().sceneLoadCount(), loads) << "no scene load";
  EXPECT_EQ(Count("RaceMode", "Start", "Track17"), 1);
}

TEST_F(RaceFlow, RetryAndRestartRebuildTheSameTrack) {
  EnterRace("race", 3, /*drive=*/false);
  ASSERT_TRUE(RunUntilRacing());
  menu()->RetryRace();
  h.RunFrames(1);
  ExpectOneBuild(*this, true);
  EXPECT_EQ(tracks()->track.get()->GetComponent<Track>()->trackIndex, 3);
  ASSERT_TRUE(RunUntilRacing());
  menu()->ShowConfiguration();
  EXPECT_EQ(Time::timeScale(), 0.f);
  menu()->RestartRace();
  // Read straight after the call, with no frame between: RestartRace itself has to end the pause,
  // because the new countdown runs on game time.
  EXPECT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(Shown("ConfigPopUp"));
  ExpectOneBuild(*this, true);
  ASSERT_TRUE(RunUntilRacing());
  // Entering the scene, the retry and the restart make one build each.
  EXPECT_EQ(start()->builds(), 3);
  EXPECT_EQ(Count("RaceMode", "Start", "Track3"), 3);
}

TEST_F(RaceFlow, TimeTrialRetryHoldsObstaclesAndNoOpponents) {
  EnterRace("time", 2, /*drive=*/false);
  ASSERT_TRUE(RunUntilRacing());
  // Two seconds of racing take the clock off 01:30:00, so a full reading after the retry shows
  // that it was set again.
  h.RunFrames(120);
  menu()->RetryRace();
  ExpectOneBuild(*this, false);
  EXPECT_TRUE(tracks()->obstacles.get() != nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 300));
  EXPECT_EQ(TextOf("MinuteBox") + ":" + TextOf("SecondBox") + ":" + TextOf("MilliBox"), "01:30:00")
      << "a retry sets the full limit again";
}

TEST_F(RaceFlow, BackKeyPausesAndResumesButNotDuringTheCountdown) {
  EnterRace("time", 0, /*drive=*/false);
  ASSERT_TRUE(h.RunUntil([&] { return Shown("CountDown"); }, 300));
  h.TapKey(kBackKey);
  h.RunFrames(3);
  EXPECT_FALSE(Shown("ConfigPopUp"));
  EXPECT_EQ(Time::timeScale(), 1.f);

  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(90);
  h.TapKey(kBackKey);
  h.RunFrames(2);
  EXPECT_TRUE(Shown("ConfigPopUp"));
  EXPECT_FALSE(Shown("TopUI"));
  EXPECT_FALSE(Shown("CarControlUI"));
  EXPECT_EQ(Time::timeScale(), 0.f);
  // Seconds and tenths are enough here: 120 frames of a running clock would change them by two
  // seconds, and the 30 frames after resuming by half a second.
  const std::string clock = TextOf("SecondBox") + TextOf("MilliBox");
  h.RunFrames(120);
  EXPECT_EQ(TextOf("SecondBox") + TextOf("MilliBox"), clock) << "the clock stands while paused";

  h.TapKey(kBackKey);
  h.RunFrames(2);
  EXPECT_FALSE(Shown("ConfigPopUp"));
  EXPECT_TRUE(Shown("TopUI"));
  EXPECT_TRUE(Shown("CarControlUI"));
  EXPECT_EQ(Time::timeScale(), 1.f);
  h.RunFrames(30);
  EXPECT_NE(TextOf("SecondBox") + TextOf("MilliBox"), clock);
}

// No countdown in a free ride: the frame after the overlay came down
// (the request ended inside the scene's first frame) the car is handed over.
TEST_F(RaceFlow, FreeRideHandsOverOnTheFrameAfterTheRequest) {
  EnterRace("free", 0, /*drive=*/false);
  ASSERT_FALSE(Shown("LoadingMenu")) << "no interstitial is ready at the first build";
  EXPECT_FALSE(Racing());
  EXPECT_FALSE(Shown("TopUI"));
  h.RunFrames(1);
  EXPECT_TRUE(Racing());
  EXPECT_TRUE(Shown("TopUI"));
  EXPECT_FALSE(Shown("CountDown"));
}

TEST_F(RaceFlow, FreeRideFillsTheTrackWithTenCars) {
  EnterRace("free", 0, /*drive=*/false);
  // The limit of 1.0 is well below the 4.5 s a countdown takes, so a free ride that waited for one
  // would fail here.
  ASSERT_TRUE(RunUntilRacing(1.0)) << "a free ride starts without a countdown";
  EXPECT_FALSE(Shown("LapTrigger"));
  EXPECT_FALSE(Shown("HalfLapTrigger"));
  EXPECT_TRUE(Shown("TopUI"));
  EXPECT_FALSE(Shown("LapInterface"));
  EXPECT_FALSE(Shown("ClockInterface"));
  EXPECT_EQ(Live<AICar>(), 1);

  menu()->ShowConfiguration();
  auto* restart = Named("RestartButton")->GetComponent<UIButton>();
  EXPECT_FALSE(restart->interactable);
  // Click is called directly on the button, so it has to respect interactable itself; otherwise a
  // second build would be counted.
  restart->Click();
  EXPECT_EQ(start()->builds(), 1) << "the restart button cannot be pressed";
  menu()->CloseConfiguration();

  // The counts fit one car more every 30 s: 1 + 8 = 9 after 269 s and 1 + 9 = 10 after 271 s. The
  // two checks lie a second either side of the tenth car, so a changed interval or start count
  // moves both.
  h.RunFrames(60 * 269);
  EXPECT_EQ(Live<AICar>(), 9);
  h.RunFrames(60 * 2);
  EXPECT_EQ(Live<AICar>(), 10);
  EXPECT_EQ(engine().FindAllWithTag("Checkpoints").size(), 1u);
}

TEST_F(RaceFlow, RewardVideoAfterAWinPaysOnceThroughTheRaceManager) {
  EnterRace("race", 0);
  driver()->reactionSeconds = 1e6f;
  ASSERT_TRUE(RunUntilFinish(240.0));
  ASSERT_EQ(Coins(), 100);
  ASSERT_TRUE(Shown("ButtonReward")) << "a reward video is ready after a minute of racing";
  Named("ButtonReward")->GetComponent<UIButton>()->Click();
  EXPECT_EQ(CountEvent("rewardFinishRace"), 1);
  // The built-in player watches the video to its end and closes it.
  ASSERT_TRUE(h.RunUntil([&] { return Shown("RewardCoins"); }, 60 * 30));
  EXPECT_FALSE(Shown("ButtonReward"));
  // Two more seconds give a second payment time to arrive; the win's 100 and one reward make 200,
  // and a repeat would go beyond it.
  h.RunFrames(120);
  EXPECT_EQ(Coins(), 200);
}

TEST_F(RaceFlow, EveryRestartMakesOneInterstitialRequestWhenOneIsReady) {
  EnterRace("race", 0, /*drive=*/false);
  AdmobManager* ads = AdmobManager::Instance();
  ASSERT_TRUE(ads);
  EXPECT_EQ(ads->cantAds, 0) << "none was loaded yet at the first build: no request";
  ASSERT_TRUE(RunUntilRacing());
  // The loop counts on an ad being ready, since a build without one makes no request, as the first
  // build shows.
  ASSERT_TRUE(ads->IsInterstitialReady());
  for (int i = 0; i < 3; ++i) {
    const int before = ads->cantAds;
    menu()->RetryRace();
    h.RunFrames(1);
    EXPECT_EQ(ads->cantAds, before + 1);
    // Whether shown or not, the countdown follows once the request is over;
    // the overlay stays up until then.
    ASSERT_TRUE(RunUntilRacing(60.0));
    EXPECT_FALSE(Shown("LoadingMenu"));
  }
}

TEST_F(RaceFlow, TwoDifferentOpponentsAndEveryOrderedPair) {
  EnterRace("race", 0, /*drive=*/false);
  std::set<std::pair<std::string, std::string>> pairs;
  for (int i = 0; i < 200; ++i) {
    tracks()->StartTrack(0, 0, 0);
    const std::string a = tracks()->op01.get()->tag(), b = tracks()->op02.get()->tag();
    ASSERT_NE(a, b);
    pairs.emplace(a, b);
    // The lap trigger keeps its own references to the rivals, and each build has to renew them
    // along with the cars.
    auto* counter = tracks()->LapTrigger.get()->GetComponent<TrackLapTrigger>();
    EXPECT_EQ(counter->rivalCar1.get(), tracks()->op01.get());
    EXPECT_EQ(counter->rivalCar2.get(), tracks()->op02.get());
  }
  // Twenty ordered pairs are what five different tags give, 5 x 4. With even draws, 200 builds
  // miss a given pair with a chance of about 0.95 to the power 200, or 0.00004, so a missing pair
  // points to the draw.
  EXPECT_EQ(pairs.size(), 20u);
  // No frame has run between the 200 builds, so what each one replaces must drop out of the
  // searches at once, not at the end of a frame.
  ExpectOneBuild(*this, true);
}

}  // namespace
}  // namespace tq::racetest
