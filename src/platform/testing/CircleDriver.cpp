#include "platform/testing/CircleDriver.h"

#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace tq {

void CircleDriver::Update() {
  if (radius > 0.f) angle += speed / radius * Time::deltaTime() * 57.2957795f;
  Place();
}

void CircleDriver::Place() {
  const float a = angle * kDeg2Rad;
  const Vec3 p = center + Vec3{std::cos(a) * radius, height, std::sin(a) * radius};
  // Anticlockwise seen from above: the tangent is the derivative of the path.
  const Vec3 fwd{-std::sin(a), 0.f, std::cos(a)};
  transform().setPositionAndRotation(p, Quat::LookRotation(fwd));
}

}  // namespace tq
