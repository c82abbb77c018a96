#pragma once
// Hands control and the top view between several cars with the V key.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Vehicle;
class VehicleCamera;

class VehicleSwitcher : public Component {
 public:
  std::vector<Ref<Vehicle>> vehicles;
  int index = 0;

  void Start() override;
  void Update() override;

 private:
  void SelectVehicle();
  void SetCar(int i, bool inControl);
  std::vector<Ref<VehicleCamera>> cameras_;  // per car, found once
};

}  // namespace tq
