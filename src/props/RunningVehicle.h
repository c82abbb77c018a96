#pragma once
// A body launched once at a set velocity when it first runs; physics does
// the rest. Needs a Rigidbody on its own object.

#include "platform/scene/Component.h"

namespace tq {

class RunningVehicle : public Component {
 public:
  int x = 5, y = 5, z = 5;  // starting velocity, m/s

  void Start() override;
};

}  // namespace tq
