#pragma once
// Sphere around `center` (object space). The radius scales with the largest
// axis of the object's world scale.

#include "platform/physics/Collider.h"

namespace tq {

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderType::Sphere) {}

  float radius() const { return radius_; }
  void setRadius(float r);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& c);
  // World-space radius after scale.
  float worldRadius() const;

 private:
  float radius_ = 0.5f;
  Vec3 center_{};
};

}  // namespace tq
