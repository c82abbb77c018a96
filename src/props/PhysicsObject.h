#pragma once
// A loose prop: made a free body when added; a car's touch throws it off
// roughly along the car's travel and moves it out of the ground rays.

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Rigidbody;

// Radians per second a loose prop spins at most (a crate tumbling about twice a second).
inline constexpr float kMaxPropSpin = 14.f;

class PhysicsObject : public Component {
 public:
  void Awake() override;
  void Hit(const Vec3& velocity);

 private:
  Ref<Rigidbody> body_;
};

}  // namespace tq
