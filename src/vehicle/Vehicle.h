#pragma once
// Arcade driving model: a physics ball rolls, the rest is steered by hand.
// The vehicle object sits on the ball every physics step and turns about
// the vertical with the smoothed steering; the visual model leans onto the
// ground and with the inputs.
//
// Control operations set one-frame commands that the next Update folds into
// the smoothed values and clears, so callers repeat them every frame while
// an input is held.

#include "platform/input/KeyCode.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class Rigidbody;
class ParticleSystem;
class TrailRenderer;

class Vehicle : public Component {
 public:
  bool controllable = true;
  Ref<SceneObject> vehicleModel;
  Ref<Rigidbody> sphere;
  KeyCode accelerate = KeyCode::None;
  KeyCode brake = KeyCode::None;
  KeyCode steerLeft = KeyCode::None;
  KeyCode steerRight = KeyCode::None;
  KeyCode jump = KeyCode::None;
  float acceleration = 30.f;
  float steering = 80.f;
  float jumpForce = 60.f;
  float gravity = 10.f;
  float drift = 1.f;
  bool jumpAbility = false;
  bool steerInAir = true;
  bool motorcycleTilt = false;
  bool alwaysSmoke = false;

  void ControlAccelerate();
  void ControlBrake();
  void ControlSteer(int direction);
  void ControlJump();
  // Analogue forms for a pad's stick and triggers: the same one-frame
  // commands scaled by `amount` (0..1; -1..1 for steering, negative to the
  // left), under the same conditions.
  void ControlSteerAmount(float amount);
  void ControlAccelerateAmount(float amount);
  void ControlBrakeAmount(float amount);
  void SetPosition(const Vec3& position, const Quat& rotation);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;

  // Run-time state, read by tests and tools.
  float speed() const { return speed_; }
  float speedTarget() const { return speedTarget_; }
  float rotate() const { return rotate_; }
  float rotateTarget() const { return rotateTarget_; }
  bool nearGround() const { return nearGround_; }
  bool onGround() const { return onGround_; }
  SceneObject* container() const { return container_.get(); }
  SceneObject* body() const { return body_.get(); }
  ParticleSystem* smoke() const;
  TrailRenderer* trailLeft() const;
  TrailRenderer* trailRight() const;

 private:
  bool Held(KeyCode k) const;

  Ref<SceneObject> container_;
  Ref<SceneObject> wheelFrontLeft_;
  Ref<SceneObject> wheelFrontRight_;
  Ref<SceneObject> body_;
  Ref<TrailRenderer> trailLeft_;
  Ref<TrailRenderer> trailRight_;
  Ref<ParticleSystem> smoke_;
  float speed_ = 0.f;
  float speedTarget_ = 0.f;
  float rotate_ = 0.f;
  float rotateTarget_ = 0.f;
  bool nearGround_ = false;
  bool onGround_ = false;
  Vec3 containerBase_{};
  Vec3 groundNormal_{};
  bool valid_ = false;
};

}  // namespace tq
