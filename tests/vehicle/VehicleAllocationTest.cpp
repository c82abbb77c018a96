#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "props/PhysicsObject.h"
#include "support/AllocationCounter.h"
#include "support/TestGrounds.h"
#include "vehicle/MobileControls.h"
#include "vehicle/Vehicle.h"

using namespace tq;

// The car's per-frame and per-step work (rays, smoothing, forces, surface
// lookup, on-screen controls, camera) allocates nothing once running: the
// whole engine frame, physics included, is measured.
TEST(VehicleAllocation, DrivingFramesAllocateNothing) {
  Harness h;
  grounds::MakeSplitGround("asphalt", "dirt", 400.f, 40);
  for (int i = 0; i < 5; ++i)
    grounds::MakeCrate({-30.f + 2.f * static_cast<float>(i), 0.3f, 80.f})->AddComponent<PhysicsObject>();
  auto car = grounds::SpawnTestCar({-5.f, 0.5f, 0.f});
  auto* panel = SceneObject::Create("Controls")->AddComponent<MobileControls>();
  panel->setCar(car.vehicleObject->GetComponent<Vehicle>());
  h.RunFrames(30);
  h.PressKey(KeyCode::UpArrow);
  panel->PressButton("left");
  h.RunFrames(60);  // warm up: caches and containers reach their size
  const auto before = alloc::Count();
  h.RunFrames(60);  // across the asphalt / dirt border, steering
  panel->ReleaseButton("left");
  panel->PressButton("right");
  h.RunFrames(60);
  const auto after = alloc::Count();
  panel->ReleaseButton("right");
  EXPECT_EQ(after - before, 0u);
  // The counter itself sees allocations.
  auto* probe = new int(1);
  EXPECT_GT(alloc::Count(), after);
  delete probe;
  EXPECT_GT(car.ball->GetComponent<Rigidbody>()->velocity().magnitude(), 5.f);
}
