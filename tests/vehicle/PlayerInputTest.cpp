// The player's pad and second keys on a real car template, on the first
// track: the stick steers in proportion, the triggers drive, A jumps, Y
// steps the camera, and a pad with motors rumbles on landings and hard hits.

#include <gtest/gtest.h>

#include <cmath>

#include "game_data/StoreKeys.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/settings/SettingsStore.h"
#include "platform/testing/Harness.h"
#include "vehicle/CameraViews.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/Vehicle.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

constexpr int kPad = 5;

class PadDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterWorld(h.engine());
    h.engine().Instantiate(TrackTemplateName(0));
  }
  // Car 0 on the back of the grid, settled, with a pad connected.
  Vehicle* Spawn(const Vec3& lift = {}, bool rumble = true) {
    const TrackData& d = TrackLibrary::Get(0).data;
    car = h.engine().Instantiate(CarTemplateName(0), d.startGrid[4].position + lift, d.startGrid[4].rotation);
    vehicle = car->GetChild(0)->GetComponent<Vehicle>();
    h.engine().input().QueuePadConnected(kPad, "Test pad", rumble);
    h.RunSeconds(lift.y > 0.f ? 0.05 : 0.5);
    return vehicle;
  }
  void Axis(PadAxis a, float v) { h.engine().input().QueuePadAxis(kPad, a, v); }
  void Button(PadButton b, bool down) { h.engine().input().QueuePadButton(kPad, b, down); }
  int Rumbles() { return h.engine().input().rumbleRequestCount(); }

  Harness h;
  SceneObject* car = nullptr;
  Vehicle* vehicle = nullptr;
};

// The smoothed steering settles at the stick's share of full lock; the
// d-pad steers fully; the dead zone steers nothing.
TEST_F(PadDrive, StickSteersInProportionToItsDeflection) {
  struct Case {
    float stickX;
    bool dpadRight;
    float share;
  };
  const Case cases[] = {
      {-1.f, false, -1.f}, {-0.6f, false, -0.5f}, {0.6f, false, 0.5f}, {0.15f, false, 0.f}, {0.f, true, 1.f}};
  for (const Case& c : cases) {
    Spawn();
    Axis(PadAxis::LeftX, c.stickX);
    if (c.dpadRight) Button(PadButton::DPadRight, true);
    h.RunSeconds(2.5);
    EXPECT_NEAR(vehicle->rotateTarget(), c.share * vehicle->steering, 0.02f * vehicle->steering)
        << "stick " << c.stickX << (c.dpadRight ? " with d-pad right" : "");
    Axis(PadAxis::LeftX, 0.f);
    Button(PadButton::DPadRight, false);
    h.engine().DestroyImmediate(car);
  }
}

// Right trigger is gas in proportion, left trigger brakes and wins over gas.
TEST_F(PadDrive, TriggersDriveAndBrakeWins) {
  Spawn();
  const TrackData& d = TrackLibrary::Get(0).data;
  const Vec3 start = vehicle->sphere->position();
  Axis(PadAxis::RightTrigger, 0.525f);
  h.RunSeconds(1.0);
  EXPECT_NEAR(vehicle->speedTarget(), 0.5f * vehicle->acceleration, 0.02f * vehicle->acceleration);
  Axis(PadAxis::RightTrigger, 1.f);
  h.RunSeconds(1.5);
  EXPECT_NEAR(vehicle->speedTarget(), vehicle->acceleration, 0.02f * vehicle->acceleration);
  EXPECT_GT(Dot(vehicle->sphere->position() - start, d.startGrid[4].rotation * Vec3::forward()), 5.f);
  Axis(PadAxis::LeftTrigger, 1.f);
  h.RunSeconds(1.0);
  EXPECT_NEAR(vehicle->speedTarget(), -vehicle->acceleration, 0.02f * vehicle->acceleration);
  EXPECT_EQ(Rumbles(), 0) << "ordinary driving and braking do not rumble";
}

// A jumps once per press; Y steps the camera and the choice is kept.
TEST_F(PadDrive, AJumpsAndYStepsTheCamera) {
  Spawn();
  const float y0 = vehicle->sphere->position().y;
  Button(PadButton::A, true);
  float top = y0;
  for (int i = 0; i < 20; ++i) {
    h.RunFrames(1);
    top = std::max(top, vehicle->sphere->position().y);
  }
  EXPECT_GT(top, y0 + 1.f);
  Button(PadButton::A, false);

  auto* views = car->GetChild(0)->GetComponent<CameraViews>();
  ASSERT_NE(views, nullptr);
  SceneObject* cam = views->camera.get();
  ASSERT_NE(cam, nullptr);
  const Vec3 chase = cam->transform().localPosition();
  Button(PadButton::Y, true);
  h.RunFrames(2);  // held: one step only
  EXPECT_EQ(views->current(), 1);
  EXPECT_GT(Distance(cam->transform().localPosition(), chase), 1.f);
  EXPECT_EQ(store_keys::kCameraView.Get(), 1);
  Button(PadButton::Y, false);
  h.RunFrames(1);
  for (int i = 0; i < 2; ++i) h.TapKey(KeyCode::C);
  EXPECT_EQ(views->current(), 0) << "the C key steps too, round to the first view";
}

// Touching down after a drop and running into a wall rumble; a pad without
// motors is never asked.
TEST_F(PadDrive, RumblesOnLandingAndHardHits) {
  Spawn({0.f, 4.f, 0.f});
  ASSERT_FALSE(vehicle->nearGround());
  ASSERT_TRUE(h.RunUntil([&] { return vehicle->nearGround(); }, 120));
  h.RunFrames(2);
  EXPECT_EQ(Rumbles(), 1) << "landing";
  h.RunSeconds(0.5);

  // A wall across the road 25 m ahead, hit at speed.
  const TrackData& d = TrackLibrary::Get(0).data;
  const Quat rot = d.startGrid[4].rotation;
  SceneObject* wall = SceneObject::Create("Wall");
  wall->transform().setPositionAndRotation(vehicle->sphere->position() + rot * Vec3{0.f, 1.f, 25.f}, rot);
  wall->AddComponent<BoxCollider>()->setSize({30.f, 4.f, 1.f});
  const int before = Rumbles();
  Axis(PadAxis::RightTrigger, 1.f);
  ASSERT_TRUE(h.RunUntil([&] { return Rumbles() > before; }, 60 * 5)) << "no rumble on hitting the wall";
  h.engine().DestroyImmediate(car);

  h.engine().input().QueuePadDisconnected(kPad);
  Spawn({0.f, 4.f, 0.f}, false);
  ASSERT_TRUE(h.RunUntil([&] { return vehicle->nearGround(); }, 120));
  h.RunFrames(2);
  EXPECT_EQ(h.engine().input().TakeRumbleRequests().size(), 0u);
}

}  // namespace
