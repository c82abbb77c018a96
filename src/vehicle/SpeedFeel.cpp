/*
 * Drives the camera's field of view, the wind trails and the landing dust from the ball's speed
 * and ground contact. Start takes the camera's field of view as the base, and Update then writes
 * base plus widening every frame, replacing any value set elsewhere.
 */
#include "vehicle/SpeedFeel.h"

#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleCamera.h"

namespace tq {

namespace {
// How long dust is emitted after a landing.
constexpr float kDustSeconds = 0.2f;
}  // namespace

float SpeedFeel::fieldOfView() const { return baseFov_ + extraFov * wide_; }

void SpeedFeel::Start() {
  vehicle_ = sceneObject()->GetComponent<Vehicle>();
  if (auto* vc = sceneObject()->GetComponent<VehicleCamera>()) camera_ = vc->vehicleCamera;
  if (Camera* cam = camera_.get()) baseFov_ = cam->fieldOfView;
}

void SpeedFeel::Update() {
  const Vehicle* v = vehicle_.get();
  const Rigidbody* ball = v ? v->sphere.get() : nullptr;
  if (!ball) return;
  const float dt = Time::deltaTime();
  const float speed = ball->velocity().magnitude();
  // With a top of 25, the view starts to widen at 6.25 m/s and the streaks show from 21.25 m/s.
  const float top = topSpeed > 1.f ? topSpeed : 1.f;
  // Opens from a quarter of top speed on, eased, so cruising is calm.
  const float share = SmoothStep(0.f, 1.f, (speed - 0.25f * top) / (0.75f * top));
  wide_ = Lerp(wide_, share, 4.f * dt);
  if (Camera* cam = camera_.get()) cam->fieldOfView = fieldOfView();

  const bool streaks = speed >= streakShare * top;
  for (const Ref<TrailRenderer>& t : {streakLeft, streakRight})
    if (TrailRenderer* tr = t.get()) tr->emitting = streaks;

  if (!v->nearGround()) {
    air_ += dt;
  } else {
    // Must be tested before air_ is cleared, as it holds the flight just ended.
    if (air_ >= landingAir) dustLeft_ = kDustSeconds;
    air_ = 0.f;
  }
  // Runs on below zero between landings, which is harmless because a landing sets the timer rather
  // than adding to it.
  dustLeft_ -= dt;
  if (ParticleSystem* d = dust.get()) d->emission = dustLeft_ > 0.f;
}

}  // namespace tq
