#pragma once
// The player's keys and pad on their car, beside the on-screen buttons.
// The first key of each driving action becomes the car's own key binding
// (which Vehicle reads itself); the second key and the first pad go
// through the control operations, the stick and triggers in proportion to
// how far they are pressed. The camera action steps the race camera. A pad
// with motors rumbles when the car lands from a jump and when it hits
// something hard.

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "vehicle/ControlBindings.h"

namespace tq {

class CameraViews;
class Vehicle;

class PlayerInput : public Component {
 public:
  // Time off the ground before touching down rumbles, seconds.
  float landingAirTime = 0.35f;
  // Horizontal speed lost (or turned) in one physics step that counts as a
  // hard hit, m/s. Braking and grip change the speed by far less per step.
  float hardHitSpeed = 6.f;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  const ControlBindings& bindings() { return bindings_.get(); }

 private:
  void Apply();
  void Rumble(float low, float high, float seconds) const;

  Vehicle* vehicle_ = nullptr;
  CameraViews* views_ = nullptr;
  BindingsFollower bindings_;
  int applied_ = -1;  // revision of the bindings given to the car
  float airTime_ = 0.f;
  Vec3 lastVelocity_{};
  bool haveVelocity_ = false;
};

}  // namespace tq
