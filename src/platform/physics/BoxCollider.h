#pragma once
// Box of `size` around `center`, both in object space (scaled by the
// object's world scale), aligned with the object's axes.

#include "platform/physics/Collider.h"

namespace tq {

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderType::Box) {}

  const Vec3& size() const { return size_; }
  void setSize(const Vec3& s);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& c);

 private:
  Vec3 size_{1.f, 1.f, 1.f};
  Vec3 center_{};
};

}  // namespace tq
