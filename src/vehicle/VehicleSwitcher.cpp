/*
 * Start finds each car's camera component and takes control from the cars; after that every frame
 * gives control and the higher camera depth to the car at `index`, which V moves on.
 */
#include "vehicle/VehicleSwitcher.h"

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleCamera.h"

namespace tq {

void VehicleSwitcher::Start() {
  cameras_.clear();
  for (const Ref<Vehicle>& v : vehicles) {
    cameras_.emplace_back(v ? v->sceneObject()->GetComponent<VehicleCamera>() : nullptr);
    if (v) v->controllable = false;
  }
  if (vehicles.empty()) Log::Error("VehicleSwitcher on '" + sceneObject()->name() + "' has no cars to switch");
  SelectVehicle();
}

void VehicleSwitcher::Update() { SelectVehicle(); }

void VehicleSwitcher::SetCar(int i, bool inControl) {
  if (i < 0 || i >= static_cast<int>(vehicles.size())) return;
  if (Vehicle* v = vehicles[static_cast<std::size_t>(i)].get()) v->controllable = inControl;
  if (VehicleCamera* vc = cameras_[static_cast<std::size_t>(i)].get())
    if (Camera* cam = vc->vehicleCamera.get()) cam->depth = inControl ? 1.f : -1.f;
}

void VehicleSwitcher::SelectVehicle() {
  const int n = static_cast<int>(vehicles.size());
  // The cameras are collected in Start only, so a later change in the number of cars stops the
  // switching.
  if (n == 0 || cameras_.size() != vehicles.size()) return;
  // The old car is released before `index` can move; with three cars V gives 0, 1, 2, 0.
  SetCar(index, false);
  if (Input::GetKeyDown(KeyCode::V)) index = index < n - 1 ? index + 1 : 0;
  SetCar(index, true);
}

}  // namespace tq
