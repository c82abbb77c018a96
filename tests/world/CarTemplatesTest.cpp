/*
 * Spawns player cars, opponents and tracks through a Harness engine, checking first how the
 * templates are put together and then how the cars behave on the road. The fixture registers the
 * world before each test body, and the tests then instantiate templates by name. Child 0 of a
 * player car carries the Vehicle component, and through it the driving tests read the ball's
 * position, velocity and spin. Those tests press keys or hand the car to the autopilot, let
 * simulated time run, and compare the motion with broad limits instead of exact values.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/math/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/testing/Harness.h"
#include "support/TestGrounds.h"
#include "support/WorldTestSupport.h"
#include "vehicle/AICar.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleSurface.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

class CarTemplates : public ::testing::Test {
 protected:
  void SetUp() override { RegisterWorld(h.engine()); }
  Harness h;
};

TEST_F(CarTemplates, PlayerCarsFollowTheVehicleLayout) {
  // Equal tuples collapse in a set, so the size check at the end holds only if no two cars share
  // all four numbers. Cars that differ in just one of them still count as different.
  std::set<std::tuple<float, float, float, float>> handlings;
  int twoWheelers = 0;
  for (int c = 0; c < kCarCount; ++c) {
    SceneObject* car = h.engine().Instantiate(CarTemplateName(c));
    ASSERT_NE(car, nullptr);
    SceneObject* vo = car->GetChild(0);
    auto* v = vo->GetComponent<Vehicle>();
    ASSERT_NE(v, nullptr) << c;
    EXPECT_NE(vo->GetComponent<VehicleSurface>(), nullptr);
    auto* cam = vo->GetComponent<VehicleCamera>();
    ASSERT_NE(cam, nullptr);
    // Has to be an ASSERT, because the next line goes through the rig and a failed ASSERT leaves
    // the test at once.
    ASSERT_TRUE(cam->rig.get());
    EXPECT_NE(cam->rig->GetChild(0)->GetComponent<Camera>(), nullptr);
    ASSERT_TRUE(v->vehicleModel.get() && v->sphere.get());
    EXPECT_TRUE(v->vehicleModel->IsChildOf(vo));
    EXPECT_FALSE(v->sphere->sceneObject()->IsChildOf(vo)) << "the ball must not ride under the vehicle object";
    EXPECT_NE(v->body(), nullptr);
    EXPECT_NE(v->smoke(), nullptr);
    EXPECT_EQ(v->container(), v->vehicleModel->GetChild(0));
    EXPECT_NE(vo->GetComponent<PlayerInput>(), nullptr) << "the player's keys and pad drive every car";
    // Searches from the car's root and not from vo, so colliders placed beside the vehicle object
    // are checked too.
    for (Collider* col : car->GetComponentsInChildren<Collider>()) EXPECT_EQ(col->sceneObject()->tag(), "Player");
    handlings.insert({v->acceleration, v->steering, v->drift, v->jumpForce});
    if (v->motorcycleTilt) ++twoWheelers;
    h.engine().DestroyImmediate(car);
  }
  EXPECT_EQ(handlings.size(), static_cast<std::size_t>(kCarCount));
  EXPECT_EQ(twoWheelers, 1);
}

TEST_F(CarTemplates, OpponentsCarryTheirOwnTagAndStartWithGravityOff) {
  // A tag used twice is stored once, which makes the final size fall short of kOpponentCount.
  std::set<std::string> tags;
  for (int o = 0; o < kOpponentCount; ++o) {
    SceneObject* opp = h.engine().Instantiate(OpponentTemplateName(o));
    ASSERT_NE(opp, nullptr);
    auto* rb = opp->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_NE(opp->GetComponent<Collider>(), nullptr);
    EXPECT_NE(opp->GetComponent<AICar>(), nullptr);
    EXPECT_NE(opp->tag(), "Player");
    EXPECT_NE(opp->tag(), "Untagged");
    tags.insert(opp->tag());
  }
  EXPECT_EQ(tags.size(), static_cast<std::size_t>(kOpponentCount));
}

// Both key sets drive: arrows through Vehicle, W/A/S/D through the control
// operations; the ball rolls with the car rather than sliding; space jumps
// a hop, back on the road well within a second and a half.
TEST_F(CarTemplates, ArrowsAndWasdDriveTheBallRollsSpaceHops) {
  h.engine().Instantiate(TrackTemplateName(0));
  const TrackData& d = TrackLibrary::Get(0).data;
  for (KeyCode k : {KeyCode::UpArrow, KeyCode::W}) {
    SceneObject* car = h.engine().Instantiate(CarTemplateName(0), d.startGrid[4].position, d.startGrid[4].rotation);
    auto* v = car->GetChild(0)->GetComponent<Vehicle>();
    h.RunSeconds(0.5);  // settle on the road
    // Taken after the half second of settling, so the drop onto the road is not part of the
    // measured movement.
    const Vec3 start = v->sphere->position();
    h.PressKey(k);
    h.RunSeconds(1.5);
    h.ReleaseKey(k);
    const Vec3 moved = v->sphere->position() - start;
    // Projecting on the grid slot's heading ignores sideways drift, and driving backwards comes
    // out negative.
    EXPECT_GT(Dot(moved, d.startGrid[4].rotation * Vec3::forward()), 5.f) << KeyName(k);
    // A ball rolling without slip has a rim speed equal to its travel speed. A spin of 20 gives a
    // rim speed of 10, which passes for travel speeds from about 8.3 to 12.5. A ball at rest would
    // pass as well, but the distance check above catches that.
    const float rim = v->sphere->angularVelocity().magnitude() * 0.5f;
    EXPECT_NEAR(rim, v->sphere->velocity().magnitude(), 0.2f * v->sphere->velocity().magnitude()) << KeyName(k);
    h.engine().DestroyImmediate(car);
  }
  SceneObject* car = h.engine().Instantiate(CarTemplateName(0), d.startGrid[4].position, d.startGrid[4].rotation);
  auto* v = car->GetChild(0)->GetComponent<Vehicle>();
  h.RunSeconds(0.5);
  const float y0 = v->sphere->position().y;
  h.TapKey(KeyCode::Space);
  float top = y0;
  // Stays -1 if the ball does not come down within 120 frames, and then the check for a positive
  // value fails.
  int landed = -1;
  for (int i = 1; i <= 120 && landed < 0; ++i) {
    h.RunFrames(1);
    const float y = v->sphere->position().y;
    top = std::max(top, y);
    // The rise of 0.5 must come first, or the frames before take-off, with the ball still near y0,
    // would count as a landing. With y0 at 0.5, the top must pass 1.0 and the ball then sink below
    // 0.55.
    if (top > y0 + 0.5f && y < y0 + 0.05f) landed = i;
  }
  EXPECT_GT(top, y0 + 1.f);
  EXPECT_LT(top, y0 + 3.f);
  EXPECT_GT(landed, 0);
  EXPECT_LE(landed, 90) << "frames in the air";
}

// In a right turn at speed the two-wheeler banks into the turn (its right
// side lower) by a plausible angle; a car's body rolls a little outwards.
TEST_F(CarTemplates, TwoWheelerLeansIntoItsTurn) {
  grounds::MakeSplitGround("road", "road", 600.f, 30);
  for (int c : {3, 0}) {
    SceneObject* car = h.engine().Instantiate(CarTemplateName(c), {0.f, 0.6f, -200.f}, Quat::identity());
    auto* v = car->GetChild(0)->GetComponent<Vehicle>();
    h.PressKey(KeyCode::UpArrow);
    h.RunSeconds(2.0);
    h.PressKey(KeyCode::RightArrow);
    h.RunSeconds(1.5);
    // Degrees the body's right side stands above its left.
    const float roll = std::asin(Clamp(v->body()->transform().right().y, -1.f, 1.f)) * kRad2Deg;
    // Both keys are let go before the car is destroyed, so the next one does not start with
    // throttle and steering held.
    h.ReleaseKey(KeyCode::RightArrow);
    h.ReleaseKey(KeyCode::UpArrow);
    // The height of the unit right vector is the sine of the roll: -0.26 gives about -15 degrees,
    // a proper lean into a right turn, and 0.1 gives about 6 degrees, within the car's range.
    if (v->motorcycleTilt) {
      EXPECT_LT(roll, -8.f) << "car " << c << " leans out of the turn";
      EXPECT_GT(roll, -35.f) << "car " << c;
    } else {
      EXPECT_GT(roll, 0.f) << "car " << c;
      EXPECT_LT(roll, 20.f) << "car " << c;
    }
    h.engine().DestroyImmediate(car);
    h.RunFrames(1);
  }
}

// Each car, driven well, laps the first track inside its time trial limit.
TEST_F(CarTemplates, EveryCarLapsTheFirstTrack) {
  h.engine().Instantiate(TrackTemplateName(0));
  h.engine().Instantiate(CheckpointTemplateName(0));
  const TrackData& d = TrackLibrary::Get(0).data;
  for (int c = 0; c < kCarCount; ++c) {
    SceneObject* car = h.engine().Instantiate(CarTemplateName(c), d.startGrid[4].position, d.startGrid[4].rotation);
    SceneObject* vo = car->GetChild(0);
    Autopilot::Drive(vo, c);
    test::LapWatch watch(d, 14.f);
    int frames = 0;
    // The predicate counts its own calls, and the printout takes sixty of them as a second, so
    // 1500 calls print as 25.0 s. A run that gives up is still printed before the check fails.
    const bool lapped = h.RunUntil(
        [&] {
          ++frames;
          return watch.Step(vo->transform().position());
        },
        60 * 90);
    std::printf("[lap] track  0 car %d: %5.1f s\n", c, frames / 60.0);
    EXPECT_TRUE(lapped) << "car " << c;
    h.engine().DestroyImmediate(car);
  }
}

}  // namespace
