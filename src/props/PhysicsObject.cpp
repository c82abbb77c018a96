/*
 * Awake readies the object's collider and body, and Hit later pushes that same body with a
 * randomly turned and scaled copy of the given velocity.
 */
#include "props/PhysicsObject.h"

#include "platform/log/Log.h"
#include "platform/math/Quat.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void PhysicsObject::Awake() {
  SceneObject* o = sceneObject();
  if (auto* mc = o->GetComponent<MeshCollider>()) mc->setConvex(true);
  else Log::Warning("PhysicsObject on '" + o->name() + "' has no mesh collider; it moves but touches nothing");
  Rigidbody* rb = o->GetComponent<Rigidbody>();
  // A body already present is kept, but the settings below are applied to it all the same.
  if (rb) Log::Warning("PhysicsObject on '" + o->name() + "' already has a rigid body; using it");
  else rb = o->AddComponent<Rigidbody>();
  rb->interpolation = RigidbodyInterpolation::Interpolate;
  // Knocked by a car at full speed: tumbling, not a blur, and never through the ground.
  rb->maxAngularVelocity = kMaxPropSpin;
  rb->setContinuousCollision(true);
  body_ = rb;
}

void PhysicsObject::Hit(const Vec3& velocity) {
  Rigidbody* rb = body_.get();
  if (!rb) return;
  // Two turns of up to 15 degrees, first about up and then about the world's right axis, change
  // the direction but not the length.
  const int a = Random::Range(-15, 15);
  Vec3 p = Quat::AngleAxis(static_cast<float>(a), Vec3::up()) * velocity;
  const int b = Random::Range(-15, 15);
  p = Quat::AngleAxis(static_cast<float>(b), Vec3::right()) * p;
  const int m = Random::Range(30, 60);
  rb->AddForce(p * static_cast<float>(m), ForceMode::Force);
  const int m2 = Random::Range(30, 60);
  // The torque lies along the push, so the prop rolls about its line of flight; its factor is
  // drawn separately.
  rb->AddTorque(p * static_cast<float>(m2), ForceMode::Force);
  sceneObject()->setLayer(kIgnoreRaycastLayer);
}

}  // namespace tq
