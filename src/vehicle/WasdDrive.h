#pragma once
// Second key set for the player's car: W/A/S/D through the car's control
// operations, beside the arrow keys that Vehicle reads itself.

#include "platform/scene/Component.h"

namespace tq {

class Vehicle;

class WasdDrive : public Component {
 public:
  void Start() override;
  void Update() override;

 private:
  Vehicle* vehicle_ = nullptr;
};

}  // namespace tq
