#include "vehicle/AICar.h"

#include "platform/app/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "vehicle/Checkpoints.h"

namespace tq {

void AICar::Start() {
  rb = sceneObject()->GetComponent<Rigidbody>();
  ai.checkpoints = Ref<SceneObject>(Engine::Current().FindWithTag("Checkpoints"));
  ai.idx = 0;
}

void AICar::FixedUpdate() {
  SceneObject* path = ai.checkpoints.get();
  // A path destroyed under a running driver (a rebuild) leaves it idle
  // rather than reading a dead object.
  if (!path || ai.idx < 0 || ai.idx >= path->childCount() || !rb) return;
  Transform& t = transform();
  ai.directionSteer = path->GetChild(ai.idx)->transform().position() - t.position();
  ai.rotationSteer = Quat::LookRotation(ai.directionSteer, Vec3::up());
  t.setRotation(RotationLerp(t.rotation(), ai.rotationSteer, TurnSpeed));
  rb->AddRelativeForce(Vec3{0.f, 0.f, MoveSpeed}, ForceMode::VelocityChange);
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
