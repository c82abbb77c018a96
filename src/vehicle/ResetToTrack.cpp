#include "vehicle/ResetToTrack.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "platform/ui/UIBuilder.h"
#include "platform/ui/UIImage.h"
#include "vehicle/AICar.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleCamera.h"

namespace tq {

namespace {
// Another car this close to the spot: put this one beside it instead.
constexpr float kSpotTaken = 2.5f;
constexpr float kBeside = 3.f;
}  // namespace

void ResetToTrack::Start() {
  SceneObject* o = sceneObject();
  progress_ = o->GetComponent<TrackProgress>();
  vehicle_ = o->GetComponent<Vehicle>();
  driver_ = o->GetComponent<AICar>();
  if (!progress_) Log::Warning("ResetToTrack on '" + o->name() + "' has no TrackProgress; the car is never put back");
}

void ResetToTrack::Request() {
  if (phase_ == Phase::Idle && Driven()) requested_ = true;
}

bool ResetToTrack::Driven() const {
  if (const AICar* ai = driver_.get()) return ai->isActiveAndEnabled();
  if (const Vehicle* v = vehicle_.get()) return v->controllable;
  return true;
}

void ResetToTrack::Update() {
  // The player's key or pad button goes through the car's controls
  // (PlayerInput), which a replay records and hands back.
  Vehicle* v = vehicle_.get();
  if (!v) return;
  if (v->resetTaken()) Request();
  // The fade: to black while the car is lost, back once it is on the road.
  const float half = 0.5f * fadeSeconds;
  const float amount = phase_ == Phase::Out  ? Clamp01(clock_ / half)
                       : phase_ == Phase::In ? 1.f - Clamp01(clock_ / half)
                                             : 0.f;
  if (amount > 0.f || fade_.get()) ShowFade(amount);
}

void ResetToTrack::ShowFade(float amount) {
  if (!fade_.get()) {
    // Made the first time it is needed; lives with the car. Under the race
    // screens: the world fades, the clock and pop-ups stay readable.
    SceneObject* canvas = uibuild::Canvas("ResetFade", 5, sceneObject()->parent());
    fadeImage_ = uibuild::Image(canvas, "Black", {0.5f, 0.5f}, {0.f, 0.f}, {4000.f, 4000.f}, Color(0.f, 0.f, 0.f, 0.f));
    fadeImage_->raycastTarget = false;
    fade_ = canvas;
  }
  if (UIImage* img = fadeImage_.get()) img->color.a = amount;
  if (fade_->activeSelf() != (amount > 0.f)) fade_->SetActive(amount > 0.f);
}

void ResetToTrack::FixedUpdate() {
  TrackProgress* p = progress_.get();
  if (!p || !p->tracking()) return;
  const float h = Time::deltaTime();
  switch (phase_) {
    case Phase::Idle: {
      if (!Driven()) {
        // Standing on the grid is not being stuck.
        p->RestartStallClocks();
        requested_ = false;
        return;
      }
      const bool lost = !p->insideWorld() || p->secondsOffRoadWithoutProgress() >= offRoadSeconds ||
                        (stuckSeconds > 0.f && p->secondsWithoutProgress() >= stuckSeconds);
      if (lost || requested_) {
        phase_ = Phase::Out;
        clock_ = 0.f;
      }
      requested_ = false;
      break;
    }
    case Phase::Out:
      clock_ += h;
      if (clock_ >= 0.5f * fadeSeconds) {
        PutBack();
        phase_ = Phase::In;
        clock_ = 0.f;
      }
      break;
    case Phase::In:
      clock_ += h;
      if (clock_ >= 0.5f * fadeSeconds) phase_ = Phase::Idle;
      break;
  }
}

void ResetToTrack::PutBack() {
  TrackProgress* p = progress_.get();
  const TrackRoute* route = p->route();
  if (!route || route->empty()) return;
  const float target = route->ResetProgress(p->bestProgress());
  const Vec3 forward = route->ForwardAt(target);
  const Vec3 right{forward.z, 0.f, -forward.x};
  Vec3 spot = route->PointAt(target) + Vec3{0.f, lift, 0.f};
  // Beside a car already standing there rather than on top of it.
  const float half = 0.5f * route->width(route->SegmentAt(target));
  for (float side : {0.f, kBeside, -kBeside}) {
    if (std::fabs(side) > half - 1.f && side != 0.f) continue;
    const Vec3 candidate = spot + right * side;
    bool taken = false;
    for (TrackProgress* other : TrackProgress::All())
      if (other != p && other->body.get() && Distance(other->body->position(), candidate) < kSpotTaken) taken = true;
    if (!taken) {
      spot = candidate;
      break;
    }
  }
  const Quat heading = Quat::LookRotation(forward, Vec3::up());
  if (Vehicle* v = vehicle_.get()) {
    v->SetPosition(spot, heading);
    if (Rigidbody* ball = v->sphere.get()) ball->setAngularVelocity(Vec3::zero());
    if (auto* camera = sceneObject()->GetComponent<VehicleCamera>()) camera->Snap();
  } else if (Rigidbody* body = p->body.get()) {
    body->setPosition(spot);
    body->setRotation(heading);
    body->setVelocity(Vec3::zero());
    body->setAngularVelocity(Vec3::zero());
  }
  if (AICar* ai = driver_.get()) {
    // Head for the first checkpoint past the spot.
    SceneObject* path = ai->ai.checkpoints.get();
    const int walls = path ? path->childCount() : 0;
    const float length = route->length();
    const float inLap = target - std::floor(target / length) * length;
    if (walls > 0 && walls == static_cast<int>(route->checkpoints.size()))
      ai->ai.idx = (route->CheckpointBefore(inLap) + 1) % walls;
  }
  p->PlaceAt(target);
  ++resets_;
  Log::Info("Reset to track: '" + sceneObject()->name() + "' back at " + std::to_string(static_cast<int>(target)) +
            " m");
}

}  // namespace tq
