#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "vehicle/CarBody.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/TrackRoute.h"
#include "vehicle/Vehicle.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

// The real cars against the real barriers of track 0.
class CarBodyOnTrack : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    RegisterWorld(h.engine());
    track = h.engine().Instantiate(TrackTemplateName(0));
    route = track->GetComponent<TrackRoute>();
    h.RunFrames(1);
  }
  // A straight stretch of road with its barrier on the right: where the
  // barrier's face is, seen from the centre line.
  bool BarrierRightOf(float at, Vec3& face, Vec3& normal) {
    const Vec3 c = route->PointAt(at) + Vec3{0.f, 0.5f, 0.f};
    const Vec3 right = Cross(Vec3::up(), route->ForwardAt(at));
    RaycastHit hit;
    if (!Physics::Raycast(c, right, 30.f, hit) || hit.collider->sceneObject()->name() != "Barriers") return false;
    face = hit.point;
    normal = hit.normal;
    return true;
  }
  SceneObject* Spawn(const Vec3& at, const Quat& heading) {
    SceneObject* car = h.engine().Instantiate(CarTemplateName(GetParam()), at, heading);
    vehicle = car->GetChild(0)->GetComponent<Vehicle>();
    body = car->GetChild(0)->GetComponent<CarBody>();
    return car;
  }
  // How deep the body's box is in the barriers and walls now.
  float Sunk() const {
    const Transform& m = vehicle->vehicleModel->transform();
    Vec3 out;
    Physics::BoxPushOut(m.TransformPoint(body->centre), m.rotation(), body->size * 0.5f, 0.6f, out);
    return out.magnitude();
  }

  Harness h;
  SceneObject* track = nullptr;
  TrackRoute* route = nullptr;
  Vehicle* vehicle = nullptr;
  CarBody* body = nullptr;
};

// Nose first into the barrier at full throttle: the body stops at it.
TEST_P(CarBodyOnTrack, NoseDoesNotSinkIntoABarrier) {
  Vec3 face, normal;
  ASSERT_TRUE(BarrierRightOf(60.f, face, normal));
  const Vec3 toWall = -Vec3{normal.x, 0.f, normal.z}.normalized();
  Spawn(Vec3{face.x, route->PointAt(60.f).y + 0.6f, face.z} - toWall * 6.f, Quat::LookRotation(toWall));
  h.RunSeconds(0.3);
  h.PressKey(KeyCode::UpArrow);
  float deepest = 0.f;
  for (int i = 0; i < 150; ++i) {
    h.RunFrames(1);
    deepest = std::max(deepest, Sunk());
  }
  EXPECT_TRUE(body->touching());
  EXPECT_LT(deepest, 0.12f) << "metres of the body inside the barrier";
}

// Along the barrier, steered a little into it: the car slides on.
TEST_P(CarBodyOnTrack, DrivingAlongABarrierDoesNotCatch) {
  Vec3 face, normal;
  ASSERT_TRUE(BarrierRightOf(40.f, face, normal));
  const Vec3 forward = route->ForwardAt(40.f);
  const Vec3 at = Vec3{face.x, route->PointAt(40.f).y + 0.6f, face.z} + Vec3{normal.x, 0.f, normal.z} * 1.2f;
  Spawn(at, Quat::AngleAxis(8.f, Vec3::up()) * Quat::LookRotation(forward));
  h.PressKey(KeyCode::UpArrow);
  h.RunSeconds(1.5);
  const float speed = vehicle->sphere->velocity().magnitude();
  float slowest = speed, deepest = 0.f;
  int touched = 0;
  for (int i = 0; i < 60; ++i) {
    h.RunFrames(1);
    slowest = std::min(slowest, vehicle->sphere->velocity().magnitude());
    deepest = std::max(deepest, Sunk());
    // The body, or a ball wider than a narrow body, against the barrier.
    const float gap = Dot(vehicle->sphere->position() - face, normal) - 0.5f;
    touched += body->touching() || gap < 0.1f ? 1 : 0;
  }
  EXPECT_GT(touched, 0) << "never reached the barrier";
  EXPECT_GT(slowest, 0.7f * speed);
  EXPECT_LT(deepest, 0.12f);
}

INSTANTIATE_TEST_SUITE_P(EveryCar, CarBodyOnTrack, ::testing::Range(0, kCarCount));

}  // namespace
