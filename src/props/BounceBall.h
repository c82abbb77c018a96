#pragma once
// A ball that hops straight up whenever its trigger volume meets untagged
// scenery (the ground, a wall). Tagged colliders, such as the cars, leave it
// alone. Needs a Rigidbody on its own object and a trigger collider on it
// or below it.

#include "platform/scene/Component.h"

namespace tq {

class BounceBall : public Component {
 public:
  static constexpr float kHopSpeed = 6.f;  // m/s

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace tq
