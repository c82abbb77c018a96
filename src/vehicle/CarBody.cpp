#include "vehicle/CarBody.h"

#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "vehicle/Vehicle.h"

namespace tq {

namespace {
// Contacts whose normal rises more steeply than this are ground, not wall.
constexpr float kWallNormalUp = 0.6f;
// Share of the overlap undone per step: out within a few steps, no kick.
constexpr float kResolve = 0.6f;
}  // namespace

void CarBody::Start() { vehicle_ = sceneObject()->GetComponent<Vehicle>(); }

void CarBody::FixedUpdate() {
  touching_ = false;
  Vehicle* v = vehicle_.get();
  Rigidbody* ball = v ? v->sphere.get() : nullptr;
  SceneObject* model = v ? v->vehicleModel.get() : nullptr;
  if (!ball || !model) return;
  const Transform& m = model->transform();
  Vec3 out;
  if (!Physics::BoxPushOut(m.TransformPoint(centre), m.rotation(), size * 0.5f, kWallNormalUp, out)) return;
  touching_ = true;
  const float depth = out.magnitude();
  const Vec3 n = out / depth;
  const Vec3 vel = ball->velocity();
  const float wanted = kResolve * depth / Time::deltaTime();
  const float along = Dot(vel, n);
  if (along < wanted) ball->setVelocity(vel + n * (wanted - along));
}

}  // namespace tq
