/*
 * Feeds the keyboard and the first pad to the car and answers landings and hard hits with rumble
 * or vibration. Start registers the component as a control source, FeedControls translates the
 * current bindings into the car's control calls, and Update handles the camera button. FixedUpdate
 * compares the ball's motion with what it kept from the previous step, so it updates those fields
 * last.
 */
#include "vehicle/PlayerInput.h"

#include <algorithm>
#include <cmath>

#include "game_data/TouchOptions.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "vehicle/CameraViews.h"
#include "vehicle/Vehicle.h"

namespace tq {

void PlayerInput::Start() {
  vehicle_ = sceneObject()->GetComponent<Vehicle>();
  views_ = sceneObject()->GetComponent<CameraViews>();
  if (Vehicle* v = vehicle_.get()) v->AddControlSource(this);
}

void PlayerInput::OnDestroy() {
  if (Vehicle* v = vehicle_.get()) v->RemoveControlSource(this);
}

void PlayerInput::FeedControls(Vehicle& v) {
  const ControlBindings& b = bindings_.get();
  const PadState* pad = Input::firstPad();

  // Later calls overwrite earlier ones: right wins over left and brake over
  // gas, as with the buttons.
  if (b.KeyHeld(DriveAction::Left)) v.ControlSteer(-1);
  if (b.KeyHeld(DriveAction::Right)) v.ControlSteer(1);
  // Opposite inputs cancel: right at 0.8 and left at 0.3 steer by 0.5. At 0 no call is made, so an
  // idle pad leaves the keys' steering in place.
  const float steer = b.PadValue(DriveAction::Right, pad) - b.PadValue(DriveAction::Left, pad);
  if (steer != 0.f) v.ControlSteerAmount(steer);
  if (b.KeyHeld(DriveAction::Gas)) v.ControlAccelerate();
  if (const float gas = b.PadValue(DriveAction::Gas, pad); gas > 0.f) v.ControlAccelerateAmount(gas);
  if (b.KeyHeld(DriveAction::Brake)) v.ControlBrake();
  if (const float brake = b.PadValue(DriveAction::Brake, pad); brake > 0.f) v.ControlBrakeAmount(brake);
  if (b.Down(DriveAction::Jump, pad)) v.ControlJump();
  // Not while paused: it would act when the race goes on.
  if (Time::timeScale() > 0.f && b.Down(DriveAction::Reset, pad)) v.ControlReset();
}

void PlayerInput::Update() {
  if (views_ && bindings_.get().Down(DriveAction::Camera, Input::firstPad())) views_->Next();
}

void PlayerInput::Rumble(float low, float high, float seconds) const {
  if (const PadState* pad = Input::firstPad()) Input::RequestRumble(pad->id(), low, high, seconds);
  // A phone driven by touch buzzes instead, where the player wants it.
  if (Input::touchScreenDevice() && TouchOptions::vibration()) Input::state().RequestVibration(seconds);
}

void PlayerInput::FixedUpdate() {
  Vehicle* v = vehicle_.get();
  Rigidbody* ball = v ? v->sphere.get() : nullptr;
  if (!ball) return;
  const Vec3 velocity = ball->velocity();
  if (v->controllable && (Input::firstPad() || Input::touchScreenDevice())) {
    if (v->nearGround() && airTime_ >= landingAirTime) {
      // airTime_ still holds the time up to the previous step here. A landing after 0.6 s gives
      // strength 0.5; shorter hops get at least 0.3, and 1.2 s or more gives 1.
      const float strength = std::clamp(airTime_ / 1.2f, 0.3f, 1.f);
      Rumble(strength, strength * 0.6f, 0.18f);
    }
    if (haveVelocity_) {
      // Height is left out, so the stop at the end of a fall does not count as a hit.
      const Vec3 change{velocity.x - lastVelocity_.x, 0.f, velocity.z - lastVelocity_.z};
      const float hit = change.magnitude();
      // At exactly hardHitSpeed the low value is 1/3; it reaches 1 at three times that speed.
      if (hit >= hardHitSpeed) Rumble(std::min(1.f, hit / (3.f * hardHitSpeed)), 1.f, 0.25f);
    }
  }
  airTime_ = v->nearGround() ? 0.f : airTime_ + Time::deltaTime();
  lastVelocity_ = velocity;
  haveVelocity_ = true;
}

}  // namespace tq
