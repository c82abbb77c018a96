/*
 * Drives a car by pushing a physics ball with forces and then posing the vehicle object and its
 * visual parts around it. Awake finds the parts and decides whether the car can run. TakeControls
 * runs at most once a frame, from FixedUpdate or Update, whichever comes first, and leaves the
 * smoothed speedTarget_ and rotateTarget_ behind. FixedUpdate turns the drive into force and
 * probes the ground; Update turns the heading, poses the model and switches smoke and trails,
 * using the ground state of the last physics step.
 */
#include "vehicle/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/log/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PoseInterpolator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "props/PhysicsObject.h"

namespace tq {

Vehicle* Vehicle::OfCar(SceneObject* car) {
  SceneObject* v = car && car->childCount() > 0 ? car->GetChild(0) : nullptr;
  return v ? v->GetComponent<Vehicle>() : nullptr;
}

namespace {
// The short ray decides onGround_, which gates smoke and trails; the long one decides nearGround_,
// which gates full drive, jumping and sideways grip. With the ground 1.5 below the vehicle, the
// car still drives fully but leaves no marks.
constexpr float kShortRay = 1.1f;
constexpr float kLongRay = 2.f;
constexpr float kRideHeight = 0.35f;
}  // namespace

ParticleSystem* Vehicle::smoke() const { return smoke_.get(); }
TrailRenderer* Vehicle::trailLeft() const { return trailLeft_.get(); }
TrailRenderer* Vehicle::trailRight() const { return trailRight_.get(); }

void Vehicle::Awake() {
  std::vector<SceneObject*> parts;
  sceneObject()->CollectSubtree(parts, false);
  for (SceneObject* p : parts) {
    // Names must match exactly, and when two parts share a name the later one in the list wins.
    const std::string& n = p->name();
    if (n == "wheelFrontLeft") wheelFrontLeft_ = p;
    else if (n == "wheelFrontRight") wheelFrontRight_ = p;
    else if (n == "body") body_ = p;
    else if (n == "smoke") smoke_ = p->GetComponent<ParticleSystem>();
    else if (n == "trailLeft") trailLeft_ = p->GetComponent<TrailRenderer>();
    else if (n == "trailRight") trailRight_ = p->GetComponent<TrailRenderer>();
  }
  // The resting position is kept because Update places the container relative to it; adding the
  // offset to the current position would make it creep upwards.
  if (vehicleModel && vehicleModel->childCount() > 0) {
    container_ = vehicleModel->GetChild(0);
    containerBase_ = container_->transform().localPosition();
  }
  // Without these three, Update and FixedUpdate do nothing. A missing body or smoke part is just
  // logged, since Update checks both before use.
  valid_ = sphere && vehicleModel && container_;
  if (!valid_)
    Log::Error("Vehicle on '" + sceneObject()->name() +
               "': the car template lacks its ball or a visual model with a child; the car cannot drive");
  if (!body_) Log::Error("Vehicle on '" + sceneObject()->name() + "': the car template has no part named \"body\"");
  if (!smoke_)
    Log::Error("Vehicle on '" + sceneObject()->name() + "': the car template has no \"smoke\" part with an emitter");
}

// Null and repeated sources are ignored. The list holds bare pointers, so a source has to be
// removed before it is destroyed.
void Vehicle::AddControlSource(VehicleControlSource* source) {
  if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void Vehicle::RemoveControlSource(VehicleControlSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void Vehicle::ControlAccelerate() {
  if (controllable && !Replayed()) speed_ = acceleration;
}

void Vehicle::ControlBrake() {
  if (controllable && !Replayed()) speed_ = -acceleration;
}

// The ground test uses nearGround_ from the previous physics step, because controls are taken
// before FixedUpdate casts its rays.
void Vehicle::ControlSteer(int direction) {
  if (controllable && !Replayed() && (nearGround_ || steerInAir)) rotate_ = steering * static_cast<float>(direction);
}

void Vehicle::ControlSteerAmount(float amount) {
  if (controllable && !Replayed() && (nearGround_ || steerInAir)) rotate_ = steering * Clamp(amount, -1.f, 1.f);
}

void Vehicle::ControlAccelerateAmount(float amount) {
  if (controllable && !Replayed()) speed_ = acceleration * Clamp01(amount);
}

void Vehicle::ControlBrakeAmount(float amount) {
  if (controllable && !Replayed()) speed_ = -acceleration * Clamp01(amount);
}

// Unlike the drive commands, this does not look at controllable; Jump() does so at the fold. A
// reset request goes through even while the car is not controllable.
void Vehicle::ControlJump() {
  if (!Replayed()) jumpAsked_ = true;
}

void Vehicle::ControlReset() {
  if (!Replayed()) resetAsked_ = true;
}

void Vehicle::Jump() {
  if (!controllable || !jumpAbility || !nearGround_) return;
  if (Rigidbody* rb = sphere.get()) rb->AddForce(Vec3::up() * (20.f * jumpForce), ForceMode::Impulse);
}

// Clears the pending commands and the ball's velocity, so the car does not carry on with its old
// motion. The smoothed targets are left to fade over the following frames. The next physics step
// lifts the vehicle to kRideHeight above the ball.
void Vehicle::SetPosition(const Vec3& position, const Quat& rotation) {
  rotate_ = 0.f;
  speed_ = 0.f;
  if (Rigidbody* rb = sphere.get()) {
    rb->setVelocity(Vec3::zero());
    rb->setPosition(position);
  }
  transform().setPositionAndRotation(position, rotation);
  // Drawn where it is put, not slid there from where it was.
  if (auto* drawn = sceneObject()->GetComponent<PoseInterpolator>()) drawn->Teleported();
}

void Vehicle::TakeControls() {
  takenFrame_ = Time::frameCount();
  // By index: a source may remove itself while it is asked.
  for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->FeedControls(*this);

  // Everything the controls gave this frame, taken at this one point.
  VehicleControls in;
  // The control operations refuse to write while a replay function is set, so a frame for which it
  // returns false folds in whatever the fields already hold, normally zero.
  const bool replayed = replayControls && replayControls(in);
  if (!replayed) {
    in.speed = speed_;
    in.rotate = rotate_;
    in.driveKeyHeld = speed_ != 0.f;
    in.jump = jumpAsked_;
    in.reset = resetAsked_;
  }
  speed_ = rotate_ = 0.f;
  jumpAsked_ = resetAsked_ = false;
  // The smoothing runs once a frame at the frame's time, wherever the fold falls.
  const float dt = Engine::Current().clock().deltaTime;
  speedTarget_ = SmoothStep(speedTarget_, in.speed, dt * 12.f);
  // At 60 frames a second this closes 4/60 of the gap: steering from 0 towards 80 reaches about
  // 5.3 in the first frame.
  rotateTarget_ = Lerp(rotateTarget_, in.rotate, dt * 4.f);
  // Any drive command holds the rest brake off: otherwise a car driven by
  // the on-screen buttons could not get going faster than it pulls back.
  restBrakeOff_ = in.speed != 0.f || in.driveKeyHeld;
  resetTaken_ = in.reset;
  taken_ = in;
  // Reported before the jump is tried, so a recording holds the request even when Jump() turns it
  // down.
  if (onControls) onControls(in);
  if (in.jump) Jump();
}

void Vehicle::Update() {
  if (!valid_) return;
  const float dt = Time::deltaTime();
  Rigidbody* rb = sphere.get();
  SceneObject* model = vehicleModel.get();
  if (!rb || !model) return;
  if (takenFrame_ != Time::frameCount()) TakeControls();

  Transform& t = transform();
  const Quat heading = t.rotation();
  // The target has no pitch or roll, so the vehicle object stays level. With rotateTarget_ at 80
  // and a frame of 1/60 s, it turns 1/30 of 80, about 2.7 degrees, or some 160 degrees a second.
  t.setRotation(Slerp(heading, Quat::Euler(0.f, heading.eulerAngles().y + rotateTarget_, 0.f), 2.f * dt));

  const Quat wheelTurn = Quat::Euler(0.f, rotateTarget_ * 0.5f, 0.f);
  if (SceneObject* w = wheelFrontLeft_.get()) w->transform().setLocalRotation(wheelTurn);
  if (SceneObject* w = wheelFrontRight_.get()) w->transform().setLocalRotation(wheelTurn);

  if (SceneObject* b = body_.get()) {
    Transform& bt = b->transform();
    bt.setLocalRotation(
        Slerp(bt.localRotation(), Quat::Euler(speedTarget_ * 0.25f, 0.f, rotateTarget_ / 6.f), dt * 4.f));
  }

  // A two-wheeler leans into its turn: the right side goes down in a right
  // turn (Euler z lifts it). The body's roll above still leans it out by
  // half as much, so it banks by a sixth of the steering.
  const float tilt = motorcycleTilt ? -rotateTarget_ / 3.f : 0.f;
  if (SceneObject* c = container_.get()) {
    Transform& ct = c->transform();
    ct.setLocalPosition(containerBase_ + Vec3{0.f, std::fabs(tilt) / 2000.f, 0.f});
    ct.setLocalRotation(Slerp(ct.localRotation(), Quat::Euler(0.f, rotateTarget_ / 8.f, tilt), dt * 10.f));
  }

  ParticleSystem* smoke = smoke_.get();
  if (smoke && !motorcycleTilt) {
    Transform& st = smoke->transform();
    Vec3 lp = st.localPosition();
    lp.x = -rotateTarget_ / 100.f;
    st.setLocalPosition(lp);
  }

  const Vec3 v = rb->velocity();
  const float ballSpeed = v.magnitude();
  // With acceleration 30 the ball must exceed 7.5. alwaysSmoke waives the angle but not the speed
  // or the ground. Rolling backwards fast enough counts as sliding too, as the angle is then near
  // 180.
  const bool sliding =
      onGround_ && ballSpeed > acceleration * 0.25f && (Angle(v, model->transform().forward()) > 30.f || alwaysSmoke);
  if (smoke) smoke->emission = sliding;
  if (TrailRenderer* tr = trailLeft_.get()) tr->emitting = sliding;
  if (TrailRenderer* tr = trailRight_.get()) tr->emitting = sliding;

  if (!restBrakeOff_ && ballSpeed < 4.f) rb->setVelocity(Lerp(v, Vec3::zero(), 2.f * dt));
}

void Vehicle::FixedUpdate() {
  if (!valid_) return;
  Rigidbody* rb = sphere.get();
  SceneObject* model = vehicleModel.get();
  if (!rb || !model) return;
  if (takenFrame_ != Time::frameCount()) TakeControls();
  const float h = Time::deltaTime();
  Transform& t = transform();
  const Vec3 origin = t.position();

  onGround_ = Physics::Raycast(origin, Vec3::down(), kShortRay);
  RaycastHit hit;
  nearGround_ = Physics::Raycast(origin, Vec3::down(), kLongRay, hit);
  groundNormal_ = nearGround_ ? hit.normal : Vec3::zero();

  Transform& mt = model->transform();
  const Vec3 up = mt.up();
  const Vec3 u = nearGround_ ? Lerp(up, groundNormal_, h * 8.f) : up;
  // Rebuilt from yaw and up vector on every step, so no twist builds up. In the air the model
  // keeps its current up vector.
  mt.setRotation(Quat::FromToRotation(Vec3::up(), u) * Quat::Euler(0.f, t.eulerAngles().y, 0.f));

  const Vec3 f = mt.forward();
  float drive = speedTarget_;
  // Standing still counts as reversing: a drive of -30 becomes -10.5 at the default share.
  if (drive < 0.f && Dot(rb->velocity(), f) <= 0.f) drive *= reverseShare;
  if (nearGround_) {
    rb->AddForce(f * drive, ForceMode::Acceleration);
  } else {
    rb->AddForce(f * (drive / 10.f), ForceMode::Acceleration);
    rb->AddForce(Vec3::down() * gravity, ForceMode::Acceleration);
  }

  // The vehicle follows the ball, not the reverse; the rays of the next step start from here.
  t.setPosition(rb->position() + Vec3{0.f, kRideHeight, 0.f});

  if (nearGround_) {
    const Vec3 local = t.InverseTransformDirection(rb->velocity());
    // Scales sideways speed alone: drift 1 keeps all of it, drift 0 removes a tenth per physics
    // step.
    rb->setVelocity(t.TransformDirection({local.x * (drift / 10.f + 0.9f), local.y, local.z}));
  }
}

void Vehicle::OnTriggerEnter(Collider* other) {
  if (!other || !sphere) return;
  if (auto* prop = other->sceneObject()->GetComponent<PhysicsObject>()) prop->Hit(sphere->velocity());
}

}  // namespace tq
