/*
 * Keeps the sphere's local shape, with each edit followed by MarkShapeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace tq {

void SphereCollider::setRadius(float r) {
  radius_ = std::max(r, 0.f);
  MarkShapeChanged();
}

void SphereCollider::setCenter(const Vec3& c) {
  center_ = c;
  MarkShapeChanged();
}

float SphereCollider::worldRadius() const {
  const Vec3 s = transform().lossyScale();
  // Mirrored axes count by their size: radius 0.5 at scale (-3, 1, 2) gives 1.5.
  return radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

}  // namespace tq
