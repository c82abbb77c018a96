// Watching the race just driven from its finish pop-up: the same scene
// plays it again exactly (keys, a pause, a way back to the track and all),
// earns nothing, offers it again, and hands back a live race after.

#include <gtest/gtest.h>

#include <string>

#include "game_data/StoreKeys.h"
#include "platform/ui/UIButton.h"
#include "race/ReplayPlayer.h"
#include "race/ReplayRecorder.h"
#include "support/RaceTestSupport.h"
#include "vehicle/ResetToTrack.h"

namespace tq::racetest {
namespace {

class ReplayWatch : public RaceScene {
 protected:
  std::string LastLog(const std::string& prefix) const {
    std::string found;
    for (const LogLine& l : h.log().lines())
      if (l.text.rfind(prefix, 0) == 0) found = l.text.substr(prefix.size());
    return found;
  }
  std::string Label(const std::string& button) const {
    SceneObject* b = Named(button);
    SceneObject* t = b ? b->FindChild("Text") : nullptr;
    return t ? t->GetComponent<UIText>()->text : "<none>";
  }
  void Press(const std::string& button) {
    SceneObject* b = Named(button);
    ASSERT_TRUE(b && b->activeInHierarchy()) << button;
    b->GetComponent<UIButton>()->Click();
  }
  // Frames as the replay's pacer runs them, with their recorded times.
  bool PlayToTheEnd() {
    for (int guard = 0; guard < 60 * 60 * 5; ++guard) {
      ReplayPlayer* p = ReplayPlayer::Instance();
      double frameTime = 0.0;
      if (p && p->replay() && !p->playing()) return true;
      if (p && p->NextFrame(frameTime)) engine().Frame(frameTime);
      else h.RunFrames(1);
    }
    return false;
  }
};

TEST_F(ReplayWatch, TheRaceJustDrivenPlaysAgainExactly) {
  EnterRace("time", 4);
  ASSERT_TRUE(RunUntilRacing());
  h.RunFrames(200);
  // A pause in the middle, and the way back to the track asked for.
  menu()->ShowConfiguration();
  h.RunFrames(40);
  menu()->CloseConfiguration();
  h.RunFrames(100);
  h.TapKey(KeyCode::R);
  ASSERT_TRUE(RunUntilFinish(150.0));
  SceneObject* vehicleObj = tracks()->car.get()->GetChild(0);
  EXPECT_EQ(vehicleObj->GetComponent<ResetToTrack>()->resets(), 1);
  const std::string racePoses = LastLog("Race poses: ");
  ASSERT_FALSE(racePoses.empty());
  const std::int32_t coins = Coins();
  const int wins = store_keys::kRaceWon.Get();

  h.RunFrames(1);
  EXPECT_EQ(Label("WatchReplayButton"), "Watch replay");
  for (int watched = 1; watched <= 2; ++watched) {
    SCOPED_TRACE(watched);
    Press(watched == 1 ? "WatchReplayButton" : "ReplayAgainButton");
    h.log().Clear();
    ASSERT_TRUE(PlayToTheEnd());
    EXPECT_TRUE(h.log().Contains("Replay: finished as recorded")) << LastLog("error: ");
    EXPECT_EQ(LastLog("Replay poses: "), racePoses);
    EXPECT_TRUE(FinishShown());
    EXPECT_TRUE(Shown("ReplayBar"));
    EXPECT_FALSE(Shown("DrivingButtons"));
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(store_keys::kRaceWon.Get(), wins);
    h.RunFrames(1);
    EXPECT_EQ(Label("WatchReplayButton"), "Watch again");
  }

  // The next race is a race again, recorded as usual.
  Press("NextRaceButton");
  ASSERT_TRUE(RunUntilRacing());
  EXPECT_FALSE(ReplayPlayer::Watching());
  EXPECT_FALSE(Shown("ReplayBar"));
  EXPECT_TRUE(ReplayRecorder::Instance()->recording());
}

// The back key leaves a replay being watched, as it leaves every other
// screen; P pauses it.
TEST_F(ReplayWatch, BackKeyLeavesTheReplayAndPPausesIt) {
  EnterRace("time", 0);
  ASSERT_TRUE(RunUntilRacing());
  ASSERT_TRUE(RunUntilFinish(150.0));
  h.RunFrames(1);
  Press("WatchReplayButton");
  const auto step = [&] {
    ReplayPlayer* p = ReplayPlayer::Instance();
    double frameTime = 0.0;
    if (p && p->NextFrame(frameTime)) engine().Frame(frameTime);
    else h.RunFrames(1);
  };
  for (int i = 0; i < 200; ++i) step();
  ASSERT_TRUE(ReplayPlayer::Watching());
  engine().input().QueueKey(KeyCode::P, true);
  step();
  engine().input().QueueKey(KeyCode::P, false);
  EXPECT_TRUE(ReplayPlayer::Instance()->paused);
  engine().input().QueueKey(kBackKey, true);
  step();
  engine().input().QueueKey(kBackKey, false);
  EXPECT_TRUE(h.RunUntil([&] { return engine().activeScene() == "Menu"; }, 300));
}

}  // namespace
}  // namespace tq::racetest
