#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/math/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "props/PhysicsObject.h"
#include "support/TestGrounds.h"
#include "vehicle/CarFigures.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/TrackRoute.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

void RunOneStep(Harness& h) {
  const auto steps = PhysicsWorld::Get().stepCount();
  h.RunUntil([&] { return PhysicsWorld::Get().stepCount() > steps; }, 5);
}

bool IsWhole(float v) { return std::fabs(v - std::round(v)) < 0.05f; }

}  // namespace

TEST(PhysicsObject, BecomesAConvexInterpolatedBody) {
  Harness h;
  SceneObject* crate = grounds::MakeCrate({0.f, 5.f, 0.f});
  EXPECT_FALSE(crate->GetComponent<MeshCollider>()->convex());
  crate->AddComponent<PhysicsObject>();
  EXPECT_TRUE(crate->GetComponent<MeshCollider>()->convex());
  auto* rb = crate->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
  h.RunSeconds(1.0);
  EXPECT_LT(crate->transform().position().y, 4.f);  // falls freely now
}

TEST(PhysicsObject, HitThrowsWithinTheAngleAndForceBoundsAndLeavesTheRays) {
  Harness h;
  grounds::MakeSplitGround("a", "b");
  SceneObject* crate = grounds::MakeCrate({0.f, 30.f, 0.f});
  auto* prop = crate->AddComponent<PhysicsObject>();
  auto* rb = crate->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->angularDrag = 0.f;
  h.RunFrames(2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.f, 40.f, 0.f}, Vec3::down(), 50.f, hit));
  EXPECT_EQ(hit.collider->sceneObject(), crate);

  const Vec3 carVelocity{0.f, 0.f, 20.f};
  std::set<int> yaws, pitches, factors;
  for (int i = 0; i < 60; ++i) {
    rb->setVelocity(Vec3::zero());
    rb->setAngularVelocity(Vec3::zero());
    prop->Hit(carVelocity);
    EXPECT_EQ(crate->layer(), kIgnoreRaycastLayer);
    RunOneStep(h);
    // dv = p * m / mass * step, with p the car's velocity turned by the two draws.
    const Vec3 dv = rb->velocity();
    const float m = dv.magnitude() / (20.f * 0.02f / rb->mass());
    const float a = std::asin(dv.x / dv.magnitude()) * kRad2Deg;
    const float b = std::atan2(-dv.y, dv.z) * kRad2Deg;
    ASSERT_TRUE(IsWhole(m) && IsWhole(a) && IsWhole(b)) << m << " " << a << " " << b;
    EXPECT_GE(std::lround(m), 30);
    EXPECT_LT(std::lround(m), 60);
    EXPECT_GE(std::lround(a), -15);
    EXPECT_LT(std::lround(a), 15);
    EXPECT_GE(std::lround(b), -15);
    EXPECT_LT(std::lround(b), 15);
    factors.insert(static_cast<int>(std::lround(m)));
    yaws.insert(static_cast<int>(std::lround(a)));
    pitches.insert(static_cast<int>(std::lround(b)));
    // The spin follows the push (a cube turns the same way about every axis).
    const Vec3 w = rb->angularVelocity();
    EXPECT_GT(w.magnitude(), 0.f);
    EXPECT_GT(Dot(w.normalized(), dv.normalized()), 0.999f);
  }
  // Every hit draws afresh.
  EXPECT_GT(yaws.size(), 10u);
  EXPECT_GT(pitches.size(), 10u);
  EXPECT_GT(factors.size(), 10u);
  // On the ray-exempt layer the ground rays pass through it.
  ASSERT_TRUE(Physics::Raycast(crate->transform().position() + Vec3{0.f, 5.f, 0.f}, Vec3::down(), 50.f, hit));
  EXPECT_EQ(hit.collider->sceneObject()->name(), "Ground");
}

TEST(PhysicsObject, TheCarKnocksItAwayThroughItsTrigger) {
  Harness h;
  grounds::MakeSplitGround("asphalt", "dirt");
  SceneObject* crate = grounds::MakeCrate({-20.f, 0.3f, 15.f});
  crate->AddComponent<PhysicsObject>();
  grounds::SpawnTestCar({-20.f, 0.5f, 0.f});
  // Long enough for the crate to come to rest and fall asleep.
  ASSERT_TRUE(h.RunUntil([&] { return crate->GetComponent<Rigidbody>()->IsSleeping(); }, 600));
  h.PressKey(KeyCode::UpArrow);
  ASSERT_TRUE(h.RunUntil([&] { return crate->layer() == kIgnoreRaycastLayer; }, 300));
  h.ReleaseKey(KeyCode::UpArrow);
  h.RunFrames(5);
  EXPECT_GT(crate->GetComponent<Rigidbody>()->velocity().z, 3.f);
}

// The real track's crates knocked a hundred times at the fastest car's top
// speed, some throws from a car landing on them: they tumble at a plausible
// rate and none goes through the ground or out of the room.
TEST(PhysicsObject, KnockedAtTopSpeedNothingFallsThroughTheGround) {
  Harness h;
  RegisterWorld(h.engine());
  SceneObject* track = h.engine().Instantiate(TrackTemplateName(0));
  const auto props = track->GetComponentsInChildren<PhysicsObject>();
  ASSERT_FALSE(props.empty());
  const TrackRoute* room = track->GetComponent<TrackRoute>();
  float top = 0.f;
  for (int car = 0; car < kCarCount; ++car) top = std::max(top, MeasuredFigures(car).topSpeed);
  h.RunSeconds(1.0);
  auto expectAllAbove = [&](int round) {
    for (PhysicsObject* p : props) {
      const Vec3 at = p->transform().position();
      EXPECT_GT(at.y, -0.3f) << p->sceneObject()->name() << " under the floor after hit " << round;
      EXPECT_TRUE(room->Inside(at)) << p->sceneObject()->name() << " out of the room after hit " << round;
      EXPECT_LE(p->sceneObject()->GetComponent<Rigidbody>()->angularVelocity().magnitude(), kMaxPropSpin + 1e-3f);
    }
  };
  for (int i = 0; i < 100; ++i) {
    const float yaw = 37.f * static_cast<float>(i);
    const float dip = i % 3 == 0 ? 25.f : 0.f;  // a car coming down on it
    const Vec3 v = Quat::Euler(dip, yaw, 0.f) * Vec3::forward() * top;
    props[static_cast<std::size_t>(i) % props.size()]->Hit(v);
    h.RunSeconds(0.3);
    expectAllAbove(i);
    if (HasFailure()) return;
  }
  h.RunSeconds(3.0);
  expectAllAbove(100);
}
