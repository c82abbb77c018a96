#pragma once
// Spins its object about its own forward axis at 15 degrees per second.

#include "platform/scene/Component.h"

namespace tq {

class JustRotate : public Component {
 public:
  static constexpr float kDegreesPerSecond = 15.f;

  void Update() override;
};

}  // namespace tq
