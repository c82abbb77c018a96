// Driving by touch with the player's touch options: the buttons' size,
// opacity and left-handed placement, automatic gas, and tilt steering with
// its straight, on the real race scene.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_data/TouchOptions.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIRect.h"
#include "support/RaceTestSupport.h"
#include "vehicle/MobileControls.h"
#include "vehicle/Vehicle.h"

namespace tq::racetest {
namespace {

// Drives the real race scene frame by frame with chosen touch options, then judges the outcome
// from outside: button boxes on the screen, the car's position and heading, and the vibration
// asked for. Each test sets options through TouchOptions, builds the scene, waits until racing,
// and runs frames before measuring, since changes show only once frames have run.
class TouchDriving : public RaceParts {
 public:
  UIBox Box(const std::string& name) const { return Named(name)->GetComponent<UIRect>()->screenRect(); }
  SceneObject* Car() const { return Vehicle::OfCar(tracks()->car.get())->sceneObject(); }
  // Heading change in degrees over `frames`, right positive (y up, left-handed).
  float TurnOver(int frames) {
    float turn = 0.f;
    for (int i = 0; i < frames; ++i) {
      const Vec3 a = Car()->transform().forward();
      h.RunFrames(1);
      const Vec3 b = Car()->transform().forward();
      // Signed angle on the ground plane from one frame's heading to the next: from (0,0,1) to
      // (1,0,0) gives atan2(1, 0), so +90. Summing small steps keeps a turn past 180 degrees from
      // wrapping round to the other sign.
      turn += std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z) * 57.2958f;
    }
    return turn;
  }
};

TEST_F(TouchDriving, ButtonsGrowFadeAndMoveToTheLeftHand) {
  struct Case {
    int size;
    bool leftHanded;
    int opacity;
  };
  const float screenW = static_cast<float>(Screen::width()), screenH = static_cast<float>(Screen::height());
  Build(0, 0);
  ASSERT_TRUE(RunUntilRacing());
  // Measured before the loop changes the size, because each case's expected width is this one
  // times its scale.
  const UIBox gas0 = Box("Button_accelerate");
  const std::vector<std::string> names = {"Button_left", "Button_right", "Button_brake", "Button_accelerate",
                                          "Button_jump"};
  for (const Case c :
       {Case{0, false, 100}, Case{1, false, 60}, Case{2, false, 40}, Case{2, true, 80}, Case{0, true, 100}}) {
    SCOPED_TRACE(std::to_string(c.size) + (c.leftHanded ? " left-handed" : "") + " " + std::to_string(c.opacity));
    TouchOptions::SetButtonSize(c.size);
    TouchOptions::SetLeftHanded(c.leftHanded);
    TouchOptions::SetOpacity(c.opacity);
    h.RunFrames(1);
    const UIBox gas = Box("Button_accelerate"), steer = Box("Button_left");
    EXPECT_NEAR(gas.width, gas0.width * TouchOptions::ButtonScale(c.size), 0.5f);
    // Comparing two booleans checks both placements: left-handed needs the gas in the left half,
    // right-handed needs it out of there.
    EXPECT_EQ(gas.center().x < screenW / 2.f, c.leftHanded) << "gas on the player's side";
    EXPECT_EQ(steer.center().x > screenW / 2.f, c.leftHanded) << "steering on the other";
    EXPECT_LT(steer.center().x, Box("Button_right").center().x) << "< stays left of >";
    for (std::size_t i = 0; i < names.size(); ++i) {
      const UIBox a = Box(names[i]);
      EXPECT_TRUE(a.x >= 0.f && a.y >= 0.f && a.x + a.width <= screenW && a.y + a.height <= screenH) << names[i];
      for (std::size_t j = i + 1; j < names.size(); ++j) {
        const UIBox b = Box(names[j]);
        // Boxes are apart if one ends before the other begins on either axis; edges that just
        // touch count as apart.
        const bool apart =
            a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << names[i] << " and " << names[j] << " overlap";
      }
    }
    EXPECT_NEAR(Named("Button_accelerate")->GetComponent<UIButton>()->normalColor.a,
                static_cast<float>(c.opacity) / 100.f, 0.01f);
  }
}

TEST_F(TouchDriving, AutomaticGasDrivesUntilTheBrakeIsHeld) {
  TouchOptions::SetAutoGas(true);
  Build(0, 0);
  ASSERT_TRUE(RunUntilRacing());
  const Vec3 from = Car()->transform().position();
  h.RunFrames(90);
  EXPECT_GT(Distance(Car()->transform().position(), from), 3.f) << "no finger on the gas, and the car goes";
  // The brake (and reverse) wins over the automatic gas.
  auto* controls = Named("CarControlUI")->GetComponent<MobileControls>();
  controls->PressButton("brake");
  // Four seconds' worth of frames at 60 a second let the car lose its forward speed before the
  // backing up is measured.
  h.RunFrames(240);
  const Vec3 held = Car()->transform().position();
  h.RunFrames(30);
  const Vec3 moved = Car()->transform().position() - held, ahead = Car()->transform().forward();
  // The movement projected on the car's nose: facing (0,0,1) and moved by (0,0,-2) gives -2, so
  // reverse is told from forward whichever way the car points.
  EXPECT_LT(moved.x * ahead.x + moved.z * ahead.z, 0.f) << "held, the brake backs the car up";
}

TEST_F(TouchDriving, TiltSteersFromWhereStraightWasSet) {
  TouchOptions::SetTilt(true);
  TouchOptions::SetAutoGas(true);
  Build(0, 0);
  ASSERT_TRUE(RunUntilRacing());
  InputState& input = engine().input();
  struct Case {
    float straight, tilt;
    int sign;  // of the turn
  };
  h.RunFrames(60);
  // The expected sign follows tilt minus straight: 35 with straight at 15 is 20 to the right,
  // while 15 with straight at 15 is no turn.
  for (const Case c : {Case{15.f, 15.f, 0}, Case{0.f, 20.f, 1}, Case{0.f, -20.f, -1}, Case{15.f, 35.f, 1}}) {
    SCOPED_TRACE(std::to_string(c.straight) + " straight, tilted " + std::to_string(c.tilt));
    TouchOptions::SetTiltStraight(c.straight);
    input.tiltKnown = true;
    input.tiltDegrees = c.tilt;
    h.RunFrames(20);  // the steering eases over
    const float turn = TurnOver(30);
    if (c.sign == 0) EXPECT_LT(std::fabs(turn), 3.f);
    else EXPECT_GT(turn * static_cast<float>(c.sign), 10.f);
  }
  // A steering button held wins over the tilt.
  input.tiltDegrees = 35.f;
  auto* controls = Named("CarControlUI")->GetComponent<MobileControls>();
  // The tilt is still 20 degrees right of the last case's straight, so a left turn can only come
  // from the button.
  controls->PressButton("left");
  EXPECT_LT(TurnOver(40), -10.f);
}

// A hard hit buzzes a phone driven by touch, unless the player switched it off.
TEST_F(TouchDriving, AHardHitVibratesWhereThePlayerWantsIt) {
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "vibration on" : "vibration off");
    TouchOptions::SetVibration(wanted);
    engine().input().touchScreenDevice = true;
    // The second pass goes on in the scene the first one built.
    if (!tracks()) Build(0, 0);
    ASSERT_TRUE(RunUntilRacing());
    h.RunFrames(30);
    // Takes whatever was asked for before the hit, so that the check below sees only the hit's own
    // request.
    engine().input().TakeVibrationRequest();
    Rigidbody* ball = Vehicle::OfCar(tracks()->car.get())->sphere.get();
    // A sudden change of 20 in the ball's velocity plays the part of the hit, with no need to
    // steer into a wall.
    ball->setVelocity(ball->velocity() + Vec3{20.f, 0.f, 0.f});
    h.RunFrames(3);
    EXPECT_EQ(engine().input().TakeVibrationRequest() > 0.f, wanted);
  }
}

}  // namespace
}  // namespace tq::racetest
