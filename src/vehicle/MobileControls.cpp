/*
 * Presses and releases set named flags in a map, and Update turns the four drive flags into
 * Vehicle calls every frame while they stay set.
 */
#include "vehicle/MobileControls.h"

#include "vehicle/Vehicle.h"

namespace tq {

void MobileControls::Awake() { ResetControls(); }

void MobileControls::ResetControls() {
  controls = std::map<std::string, bool>{{"left", false}, {"right", false}, {"accelerate", false}, {"brake", false}};
  BindFlags();
}

// std::map keeps its elements in place when others are added, so these pointers hold until the
// whole map is assigned again.
void MobileControls::BindFlags() {
  left_ = &controls["left"];
  right_ = &controls["right"];
  accelerate_ = &controls["accelerate"];
  brake_ = &controls["brake"];
}

void MobileControls::PressButton(const std::string& b) {
  controls[b] = true;
  if (!left_) BindFlags();
}

void MobileControls::ReleaseButton(const std::string& b) {
  controls[b] = false;
  if (!left_) BindFlags();
}

void MobileControls::PressJump() {
  if (Vehicle* v = vehicle.get()) v->ControlJump();
}

void MobileControls::setCar(Vehicle* car) { vehicle = car; }

void MobileControls::Update() {
  Vehicle* v = vehicle.get();
  if (!v || !left_) return;
  // With left and right both held, both calls are made, right last.
  if (*left_) v->ControlSteer(-1);
  if (*right_) v->ControlSteer(1);
  if (*accelerate_) v->ControlAccelerate();
  if (*brake_) v->ControlBrake();
}

}  // namespace tq
