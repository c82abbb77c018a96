#pragma once
// Arcade driving model: a physics ball rolls, the rest is steered by hand.
// The vehicle object sits on the ball every physics step and turns about
// the vertical with the smoothed steering; the visual model leans onto the
// ground and with the inputs.
//
// Control operations set one-frame commands that the next Update folds into
// the smoothed values and clears, so callers repeat them every frame while
// an input is held. A jump, too, is a request that the next Update carries
// out, so that every input reaches the car at one point of its frame
// whatever it came from.

#include <functional>

#include "platform/input/KeyCode.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class Rigidbody;
class ParticleSystem;
class TrailRenderer;

// What the car took from its controls in one frame, whatever drove it (keys,
// on-screen buttons, a pad, the autopilot): the drive and steering commands
// its Update folded in, whether one of its own drive keys was held after
// that (which keeps the rest brake off), a jump and a way back to the track
// asked for.
struct VehicleControls {
  float speed = 0.f;
  float rotate = 0.f;
  bool driveKeyHeld = false;
  bool jump = false;
  bool reset = false;
  bool operator==(const VehicleControls&) const = default;
};

class Vehicle : public Component {
 public:
  // A car's root holds its vehicle on the first child (the body under the ball).
  static Vehicle* OfCar(SceneObject* car);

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
  // The player asks to be put back on the track (ResetToTrack acts on it
  // once the car has taken it: resetTaken()).
  void ControlReset();
  bool resetTaken() const { return resetTaken_; }

  // Told every frame what the car took from its controls (a recording).
  std::function<void(const VehicleControls&)> onControls;
  // When set and true, the frame's controls come from here and the live
  // ones (control operations, the car's own keys) are ignored (a replay).
  std::function<bool(VehicleControls&)> replayControls;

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
  bool Replayed() const { return static_cast<bool>(replayControls); }
  void Jump();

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
  bool jumpAsked_ = false;
  bool resetAsked_ = false;
  bool resetTaken_ = false;
  Vec3 containerBase_{};
  Vec3 groundNormal_{};
  bool valid_ = false;
};

}  // namespace tq
