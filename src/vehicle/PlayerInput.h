#pragma once
// The player's keys and pad on their car, beside the on-screen buttons: a
// control source of the car, read when the car takes its controls, so a
// key pressed in a frame drives that frame's physics. Both keys of each
// driving action and the first pad go through the control operations, the
// stick and triggers in proportion to how far they are pressed. The camera
// action steps the race camera. A pad with motors rumbles when the car
// lands from a jump and when it hits something hard.

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "vehicle/ControlBindings.h"
#include "vehicle/Vehicle.h"

namespace tq {

class CameraViews;

class PlayerInput : public Component, public VehicleControlSource {
 public:
  // Time off the ground before touching down rumbles, seconds.
  float landingAirTime = 0.35f;
  // Horizontal speed lost (or turned) in one physics step that counts as a
  // hard hit, m/s. Braking and grip change the speed by far less per step.
  float hardHitSpeed = 6.f;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void FeedControls(Vehicle& car) override;

  const ControlBindings& bindings() { return bindings_.get(); }

 private:
  void Rumble(float low, float high, float seconds) const;

  Ref<Vehicle> vehicle_;
  CameraViews* views_ = nullptr;
  BindingsFollower bindings_;
  float airTime_ = 0.f;
  Vec3 lastVelocity_{};
  bool haveVelocity_ = false;
};

}  // namespace tq
