// Races driven with a virtual pad through the real window's events under
// Xvfb: the stick and triggers drive the car round the track to the finish,
// and pulling the pad out pauses the race until a pad says go on.

#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "support/PadDriver.h"
#include "support/PadWindow.h"
#include "support/RaceTestSupport.h"
#include "vehicle/Vehicle.h"

namespace tq::racetest {
namespace {

using padtest::PadDriver;
using padtest::PadWindow;

class PadRace : public RaceScene {
 protected:
  // Into a race on track 0; the built-in player only accepts consent and
  // leaves the pop-ups alone, the pad does the driving.
  void EnterWithPad(const std::string& mode) {
    ASSERT_TRUE(w.Open(h));
    EnterRace(mode, 0, false);
    driver()->reactionSeconds = 1e6f;
  }
  Vehicle* Car() const {
    SceneObject* car = tracks()->car.get();
    return car ? car->GetChild(0)->GetComponent<Vehicle>() : nullptr;
  }
  // Drives with `pad` until `done` or `seconds` of game time.
  bool DriveUntil(VirtualPad& pad, const std::function<bool()>& done, double seconds) {
    PadDriver thumb(pad);
    const bool ok = w.Until(
        [&] {
          if (Vehicle* v = Car(); v && Racing()) thumb.Step(*v, Time::deltaTime());
          return done();
        },
        static_cast<int>(seconds * 60.0));
    thumb.Release();
    return ok;
  }
  void DriveFor(VirtualPad& pad, double seconds) {
    DriveUntil(
        pad, [] { return false; }, seconds);
  }
  bool Paused() const { return Shown("ConfigPopUp") && Time::timeScale() == 0.f; }

  PadWindow w;
};

TEST_F(PadRace, DrivenToTheFinishWithThePad) {
  EnterWithPad("race");
  VirtualPad pad;
  ASSERT_TRUE(w.Until([&] { return Racing(); }, 60 * 20));
  ASSERT_NE(Input::firstPad(), nullptr);
  ASSERT_TRUE(DriveUntil(
      pad, [&] { return FinishShown(); }, 240.0))
      << "the pad did not bring the car round";
  EXPECT_EQ(TextOf("LapNumber"), "2") << "the lap was driven";
  EXPECT_NE(TextOf("PosDisplay"), "<none>");
}

// Pulled out mid-race: the race pauses as on focus loss. A pad plugged in
// again and its Start go on where it stopped. Lost during the countdown,
// the pause comes once the race runs.
TEST_F(PadRace, UnpluggingThePadPausesTheRace) {
  EnterWithPad("race");
  auto pad = std::make_unique<VirtualPad>();
  ASSERT_TRUE(w.Until([&] { return Racing(); }, 60 * 20));
  DriveFor(*pad, 3.0);
  const Vec3 at = Car()->sphere->position();
  pad.reset();
  w.Frame();
  EXPECT_TRUE(Paused());
  w.Frames(30);
  EXPECT_LT(Distance(Car()->sphere->position(), at), 1.5f) << "the car stays put while paused";

  VirtualPad again({.name = "Second Pad"});
  w.Frames(2);
  EXPECT_TRUE(Paused()) << "plugging in does not resume by itself";
  w.Tap(again, PadButton::Start);
  EXPECT_FALSE(Shown("ConfigPopUp"));
  EXPECT_EQ(Time::timeScale(), 1.f);
  DriveFor(again, 2.0);
  EXPECT_GT(Distance(Car()->sphere->position(), at), 5.f) << "the new pad drives";

  // Retry from the pause menu, then lose the pad while the countdown runs.
  w.Tap(again, PadButton::Start);
  ASSERT_TRUE(Paused());
  menu()->RestartRace();
  ASSERT_TRUE(w.Until([&] { return Shown("CountDown"); }, 60 * 10));
  again.Unplug();
  w.Frame();
  EXPECT_FALSE(Shown("ConfigPopUp")) << "nothing to pause yet";
  ASSERT_TRUE(w.Until([&] { return Shown("ConfigPopUp"); }, 60 * 10));
  EXPECT_EQ(Time::timeScale(), 0.f);
}

// Losing the window's focus pauses a running race too.
TEST_F(PadRace, FocusLossPausesTheRace) {
  EnterWithPad("time");
  ASSERT_TRUE(w.Until([&] { return Racing(); }, 60 * 20));
  engine().SetFocus(false);
  EXPECT_TRUE(Paused());
  engine().SetFocus(true);
  EXPECT_TRUE(Paused()) << "coming back does not resume by itself";
}

// Space and A press the pause pop-up's buttons; they must not make the car
// jump the moment the race goes on.
TEST_F(PadRace, PressesInThePauseDoNotReachTheCar) {
  EnterRace("race", 0, false);
  ASSERT_TRUE(RunUntilRacing());
  h.RunSeconds(1.0);
  engine().input().QueuePadConnected(9, "Pad", false);
  Vehicle* car = Car();
  h.TapKey(kBackKey);
  h.RunFrames(2);
  ASSERT_TRUE(Paused());
  h.TapKey(KeyCode::Space);
  engine().input().QueuePadButton(9, PadButton::A, true);
  h.RunFrames(2);
  engine().input().QueuePadButton(9, PadButton::A, false);
  h.RunFrames(2);
  menu()->CloseConfiguration();
  float rise = 0.f;
  for (int i = 0; i < 30; ++i) {
    h.RunFrames(1);
    rise = std::max(rise, car->sphere->velocity().y);
  }
  EXPECT_LT(rise, 1.f);
  EXPECT_TRUE(car->controllable) << "driving again after the pause";
}

}  // namespace
}  // namespace tq::racetest
