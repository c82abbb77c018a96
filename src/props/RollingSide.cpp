/*
 * Each frame the body's speed along the chosen axis is read, and only while it is under 1 m/s
 * either way does the body get a new push in a random direction.
 */
#include "props/RollingSide.h"

#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void RollingSide::Awake() {
  body_ = sceneObject()->GetComponent<Rigidbody>();
  if (!body_) Log::Warning("RollingSide on '" + sceneObject()->name() + "' has no rigid body; it stays put");
}

void RollingSide::Update() {
  Rigidbody* rb = body_.get();
  if (!rb) return;
  const Vec3 v = rb->velocity();
  const float along = sideX ? v.x : v.z;
  if (along <= -1.f || along >= 1.f) return;
  const float s = Random::Range(0, 2) == 1 ? -static_cast<float>(speed) : static_cast<float>(speed);
  // Replaces the whole velocity, so sideways and falling speed are lost with each push.
  rb->setVelocity(sideX ? Vec3{s, 0.f, 0.f} : Vec3{0.f, 0.f, s});
}

}  // namespace tq
