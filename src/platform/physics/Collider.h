#pragma once
// Base of the collision shapes. A collider belongs to the nearest enabled
// Rigidbody on its object or above it (attachedRigidbody); without one it is
// static scenery that follows its transform when code moves it.
//
// Triggers collide with nothing; they report overlaps that begin
// (Component::OnTriggerEnter on both sides) when at least one side has a
// Rigidbody. Two triggers never report each other.
//
// Friction and bounciness of two touching colliders are averaged.

#include <cstdint>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace tq {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderRec;
}

enum class ColliderType { Sphere, Box, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;

  ColliderType type() const { return type_; }

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);

  // The body this collider moves with; nullptr for static colliders and
  // while the collider is not in the physics world.
  Rigidbody* attachedRigidbody() const;

  // True when the world-space point lies strictly inside the collider
  // (for a non-convex mesh: never, a triangle mesh is a surface).
  bool ContainsPoint(const Vec3& worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(ColliderType t) : type_(t) {}
  // Shape parameters changed: the world rebuilds this collider before the
  // next step or query.
  void MarkShapeChanged();

 private:
  friend class PhysicsWorld;
  ColliderType type_;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.f;
  physics_detail::ColliderRec* rec_ = nullptr;  // owned by the world
};

}  // namespace tq
