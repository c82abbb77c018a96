#include "props/FallingFencesTrigger.h"

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void FallingFencesTrigger::OnTriggerEnter(Collider* other) {
  if (!other || other->sceneObject()->tag() != "Player") return;
  SceneObject* f = fences.get();
  if (!f) return;
  auto* rb = f->GetComponent<Rigidbody>();
  if (!rb) {
    Log::Warning("FallingFencesTrigger on '" + sceneObject()->name() + "': '" + f->name() + "' has no rigid body");
    return;
  }
  if (rb->useGravity) return;
  rb->useGravity = true;
  // A fence that has floated still for a while is asleep, and gravity alone
  // does not wake it; the smallest push does.
  rb->AddForce(Vec3{0.f, -1e-4f, 0.f}, ForceMode::VelocityChange);
}

}  // namespace tq
