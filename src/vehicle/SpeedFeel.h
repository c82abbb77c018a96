#pragma once
// What tells a player how fast the car goes, on top of the chase camera:
// the camera's field of view opens by a few degrees with speed, thin wind
// streaks trail from the roof near top speed, and dust puffs up where the
// car lands after a jump. Looks only; it never touches the car's motion.
//
// Sits on a player car's vehicle object, next to Vehicle and VehicleCamera.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Camera;
class ParticleSystem;
class TrailRenderer;
class Vehicle;

class SpeedFeel : public Component {
 public:
  float topSpeed = 25.f;      // m/s at which the effects are full (the car's own top speed)
  float extraFov = 8.f;       // degrees added to the camera's field of view at top speed
  float streakShare = 0.85f;  // share of topSpeed from which the streaks show
  float landingAir = 0.3f;    // seconds in the air after which a landing raises dust
  Ref<TrailRenderer> streakLeft;
  Ref<TrailRenderer> streakRight;
  Ref<ParticleSystem> dust;

  float fieldOfView() const;

  void Start() override;
  void Update() override;

 private:
  Ref<Vehicle> vehicle_;
  Ref<Camera> camera_;
  float baseFov_ = 60.f;
  float wide_ = 0.f;  // smoothed share of extraFov
  float air_ = 0.f;
  float dustLeft_ = 0.f;
};

}  // namespace tq
