#include "vehicle/CarBody.h"

#include <algorithm>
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
  const Vec3 at = m.TransformPoint(centre);
  const Vec3 half = size * 0.5f;
  const float h = Time::deltaTime();
  const Vec3 vel = ball->velocity();
  // Tested where this step takes the body: a fast car travels half a metre
  // a step, so a test of where it is would find the nose deep in the wall.
  Vec3 ahead;
  if (!Physics::BoxPushOut(at + vel * h, m.rotation(), half, kWallNormalUp, ahead)) return;
  touching_ = true;
  const float depth = ahead.magnitude();
  const Vec3 n = ahead / depth;
  Vec3 now;
  const float overlap =
      Physics::BoxPushOut(at, m.rotation(), half, kWallNormalUp, now) ? std::max(0.f, Dot(now, n)) : 0.f;
  // After the step the body sits at the wall, less the part of what
  // overlaps already that goes out this step.
  const float along = Dot(vel, n);
  const float wanted = along + (depth - (1.f - kResolve) * overlap) / h;
  if (along < wanted) ball->setVelocity(vel + n * (wanted - along));
}

}  // namespace tq
