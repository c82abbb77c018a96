#include "vehicle/AICar.h"

#include <cmath>

#include "platform/app/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "vehicle/Checkpoints.h"
#include "vehicle/TrackProgress.h"

namespace tq {

namespace {
// Who counts as in the way: within this many metres across the nose, and
// ahead by a gap plus what the closing speed covers in the reaction time.
constexpr float kAcross = 1.4f;
constexpr float kGap = 2.f;
constexpr float kReaction = 0.35f;
constexpr float kAbove = 2.f;       // further above or below is another level of the track
constexpr float kBrake = 30.f;      // m/s^2 while closing on a car ahead
constexpr float kDodge = 35.f;      // degrees of aim to the free side of it
constexpr float kGroundRay = 0.9f;  // from the centre of the body down
Vec3 Level(const Vec3& v) { return {v.x, 0.f, v.z}; }
}  // namespace

void AICar::Start() {
  rb = sceneObject()->GetComponent<Rigidbody>();
  ai.checkpoints = Ref<SceneObject>(Engine::Current().FindWithTag("Checkpoints"));
  ai.idx = 0;
}

float AICar::Yield(const Vec3& forward, float& dodge) {
  blocker_ = nullptr;
  const Vec3 f = Level(forward).normalized();
  if (f == Vec3::zero()) return 1.f;
  const Vec3 right{f.z, 0.f, -f.x};
  const Vec3 me = rb->position(), myVelocity = rb->velocity();
  float nearest = 1e9f, side = 0.f, closingOnIt = 0.f;
  for (TrackProgress* other : TrackProgress::All()) {
    Rigidbody* body = other->body.get();
    if (!body || body == rb) continue;
    const Vec3 d = body->position() - me;
    if (std::fabs(d.y) > kAbove) continue;
    const float along = Dot(d, f), across = Dot(d, right);
    const float closing = Dot(myVelocity - body->velocity(), f);
    if (closing <= 0.f || along <= 0.f || std::fabs(across) > kAcross) continue;
    if (along > kGap + closing * kReaction || along >= nearest) continue;
    nearest = along;
    side = across;
    closingOnIt = closing;
    blocker_ = other->sceneObject();
  }
  if (!blocker_) return 1.f;
  rb->AddForce(f * -std::fmin(closingOnIt, kBrake * Time::deltaTime()), ForceMode::VelocityChange);
  dodge = side >= 0.f ? -kDodge : kDodge;
  return 0.f;
}

void AICar::FixedUpdate() {
  SceneObject* path = ai.checkpoints.get();
  // A path destroyed under a running driver (a rebuild) leaves it idle
  // rather than reading a dead object.
  if (!path || ai.idx < 0 || ai.idx >= path->childCount() || !rb) return;
  Transform& t = transform();
  ai.directionSteer = path->GetChild(ai.idx)->transform().position() - t.position();
  float dodge = 0.f;
  const float push = Yield(t.forward(), dodge);
  const Vec3 aim = dodge != 0.f ? Quat::AngleAxis(dodge, Vec3::up()) * ai.directionSteer : ai.directionSteer;
  ai.rotationSteer = Quat::LookRotation(aim, Vec3::up());
  t.setRotation(RotationLerp(t.rotation(), ai.rotationSteer, TurnSpeed));
  if (push > 0.f) rb->AddRelativeForce(Vec3{0.f, 0.f, MoveSpeed * push}, ForceMode::VelocityChange);
  if (Grip < 1.f && Physics::Raycast(t.position(), Vec3::down(), kGroundRay)) {
    const Vec3 local = t.InverseTransformDirection(rb->velocity());
    rb->setVelocity(t.TransformDirection({local.x * Clamp01(Grip), local.y, local.z}));
  }
}

void AICar::OnTriggerEnter(Collider* other) {
  if (!other || !other->sceneObject()->CompareTag("Wall")) return;
  SceneObject* path = ai.checkpoints.get();
  if (!path || ai.idx < 0 || ai.idx >= path->childCount()) return;
  const long long k = CheckpointNumber(path->GetChild(ai.idx)->name());
  const long long last = path->childCount() - 1;
  ai.idx = k + 1 > last ? 0 : static_cast<int>(k + 1);
}

}  // namespace tq
