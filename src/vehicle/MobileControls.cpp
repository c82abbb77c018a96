/*
 * Collects presses of the on-screen buttons as flags and turns them into steering, gas and brake
 * calls when the car asks its control sources. Update keeps the panel registered with the car in
 * vehicle, and fed_ remembers which one that was. Jump skips the flags and reaches the car at
 * once.
 */
#include "vehicle/MobileControls.h"

#include "game_data/TouchOptions.h"
#include "platform/input/Input.h"
#include "vehicle/Vehicle.h"

namespace tq {

void MobileControls::Awake() { ResetControls(); }

void MobileControls::ResetControls() {
  controls = std::map<std::string, bool>{{"left", false}, {"right", false}, {"accelerate", false}, {"brake", false}};
  // Assigning a new map can destroy the old entries, so the pointers into it must be set again.
  BindFlags();
}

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
  // Reading the tilt is asked for once a race (the Options switch asks too).
  if (!tiltAsked_ && TouchOptions::tilt()) {
    Input::state().RequestTilt();
    tiltAsked_ = true;
  }
  Vehicle* v = vehicle.get();
  if (fed_.get() == v) return;
  // Leaves the old car before joining the new one. setCar only stores the car, so the switch
  // happens here; until then FeedControls ignores the old car.
  if (Vehicle* old = fed_.get()) old->RemoveControlSource(this);
  if (v) v->AddControlSource(this);
  fed_ = vehicle;
}

void MobileControls::OnDestroy() {
  if (Vehicle* v = fed_.get()) v->RemoveControlSource(this);
}

void MobileControls::FeedControls(Vehicle& v) {
  // A hidden panel drives nothing: its buttons' releases may never arrive.
  if (&v != vehicle.get() || !left_ || !isActiveAndEnabled()) return;
  if (*left_) v.ControlSteer(-1);
  if (*right_) v.ControlSteer(1);
  // Tilting steers where no steering button is held.
  const InputState& input = Input::state();
  if (!*left_ && !*right_ && input.tiltKnown && TouchOptions::tilt())
    v.ControlSteerAmount(TouchOptions::SteerFromTilt(input.tiltDegrees));
  // Holding the brake suspends automatic gas, but not a gas button held at the same time.
  if (*accelerate_ || (!*brake_ && TouchOptions::autoGas())) v.ControlAccelerate();
  if (*brake_) v.ControlBrake();
}

}  // namespace tq
