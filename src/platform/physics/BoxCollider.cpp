/*
 * Stores the box's dimensions and reports each change; a size of (-2, 1, 3) becomes (2, 1, 3).
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace tq {

void BoxCollider::setSize(const Vec3& s) {
  size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  MarkShapeChanged();
}

void BoxCollider::setCenter(const Vec3& c) {
  center_ = c;
  MarkShapeChanged();
}

}  // namespace tq
