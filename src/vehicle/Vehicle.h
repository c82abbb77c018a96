#pragma once
// Arcade driving model: a physics ball rolls, the rest is steered by hand.
// The vehicle object sits on the ball every physics step and turns about
// the vertical with the smoothed steering; the visual model leans onto the
// ground and with the inputs.
//
// Every input reaches the car by one path: the control operations set
// one-frame commands, and once a frame, before the frame's first physics
// step (or at its Update when the frame has none), the car asks its control
// sources (keys and pad, the on-screen buttons) to call them, then folds the
// commands into the smoothed values and clears them. A key pressed in a
// frame so drives that frame's physics; callers outside the sources (the
// autopilot) repeat their calls every frame and are taken at the next fold.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class Rigidbody;
class ParticleSystem;
class TrailRenderer;

class Vehicle;

// What the car took from its controls in one frame, whatever drove it (keys,
// on-screen buttons, a pad, the autopilot): the drive and steering commands
// it folded in, whether a drive command held the rest brake off, a jump and
// a way back to the track asked for.
struct VehicleControls {
  float speed = 0.f;
  float rotate = 0.f;
  bool driveKeyHeld = false;
  bool jump = false;
  bool reset = false;
  bool operator==(const VehicleControls&) const = default;
};

// An input the car reads at the moment it takes its controls.
class VehicleControlSource {
 public:
  // Calls the car's control operations for what the input holds now.
  virtual void FeedControls(Vehicle& car) = 0;

 protected:
  ~VehicleControlSource() = default;
};

class Vehicle : public Component {
 public:
  // A car's root holds its vehicle on the first child (the body under the ball).
  static Vehicle* OfCar(SceneObject* car);

  bool controllable = true;
  Ref<SceneObject> vehicleModel;
  Ref<Rigidbody> sphere;
  float acceleration = 30.f;
  float steering = 80.f;
  float jumpForce = 60.f;
  float gravity = 10.f;
  float drift = 1.f;
  bool jumpAbility = false;
  bool steerInAir = true;
  bool motorcycleTilt = false;
  bool alwaysSmoke = false;
  // Reverse drive once the car rolls backwards, a share of the forward
  // drive: a car reverses at about this share of its top speed (drag grows
  // with speed as the drive does). Braking from forward keeps full force.
  float reverseShare = 0.35f;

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

  // Sources are asked in the order added; a later call overwrites an
  // earlier one, as within one source.
  void AddControlSource(VehicleControlSource* source);
  void RemoveControlSource(VehicleControlSource* source);

  // Told every frame what the car took from its controls (a recording).
  std::function<void(const VehicleControls&)> onControls;
  // When set and true, the frame's controls come from here and the live
  // ones (the control operations and sources) are ignored (a replay).
  std::function<bool(VehicleControls&)> replayControls;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;

  // Run-time state, read by tests and tools.
  // What the car took from its controls this frame (or last, before its fold).
  const VehicleControls& taken() const { return taken_; }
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
  bool Replayed() const { return static_cast<bool>(replayControls); }
  void TakeControls();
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
  bool restBrakeOff_ = false;
  VehicleControls taken_;
  std::int64_t takenFrame_ = -1;
  std::vector<VehicleControlSource*> sources_;
  Vec3 containerBase_{};
  Vec3 groundNormal_{};
  bool valid_ = false;
};

}  // namespace tq
