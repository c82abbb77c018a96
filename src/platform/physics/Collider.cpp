/*
 * Connects a collider's life to the physics world: enabling registers it, disabling or destroying
 * it unregisters it, and shape changes are passed on only while it has a record there.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"

namespace tq {

Collider::~Collider() {
  // Normally gone already through OnDisable; this covers engines torn down
  // without callbacks.
  if (rec_)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->Unregister(this);
}

void Collider::OnEnable() { PhysicsWorld::Get().Register(this); }

void Collider::OnDisable() {
  // GetIfExists avoids creating a world during teardown just to leave it.
  if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->Unregister(this);
}

void Collider::MarkShapeChanged() {
  if (rec_)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->ColliderChanged(this);
}

void Collider::setIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  MarkShapeChanged();
}

void Collider::setFriction(float f) { friction_ = f < 0.f ? 0.f : f; }
// Held within 0 to 1, so 1.5 becomes 1; friction has no upper bound.
void Collider::setBounciness(float b) { bounciness_ = b < 0.f ? 0.f : (b > 1.f ? 1.f : b); }

bool Collider::ContainsPoint(const Vec3& worldPoint) const {
  PhysicsWorld* w = PhysicsWorld::GetIfExists();
  return w && w->Contains(this, worldPoint);
}

}  // namespace tq
