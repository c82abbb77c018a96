/*
 * Passes held W, S, A and D on each frame to the Vehicle that Start finds on the same object, and
 * does nothing without one.
 */
#include "vehicle/WasdDrive.h"

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "vehicle/Vehicle.h"

namespace tq {

void WasdDrive::Start() { vehicle_ = sceneObject()->GetComponent<Vehicle>(); }

void WasdDrive::Update() {
  if (!vehicle_) return;
  if (Input::GetKey(KeyCode::W)) vehicle_->ControlAccelerate();
  if (Input::GetKey(KeyCode::S)) vehicle_->ControlBrake();
  if (Input::GetKey(KeyCode::A)) vehicle_->ControlSteer(-1);
  if (Input::GetKey(KeyCode::D)) vehicle_->ControlSteer(1);
}

}  // namespace tq
