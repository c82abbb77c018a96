#pragma once
// The way back to the track. A car that is lost is put back on the road at
// its last passed checkpoint (TrackProgress, TrackRoute), facing along the
// track and at rest, after a short fade: at once when it has fallen under
// the floor or left the house, after `offRoadSeconds` off the road without
// progress, and, for a car with `stuckSeconds` set, after that long without
// progress anywhere. The player asks for it with the car's controls (the
// back-on-track binding, read by PlayerInput). The spot is
// never on the finish or half-lap line, so a reset counts no lap.
//
// Sits next to TrackProgress: on a player's vehicle object (with Vehicle;
// the screen fades to black and back) or on an opponent's root (with
// AICar, which then heads for the checkpoint after the spot; an opponent
// is only watched while its driver is on).

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class AICar;
class TrackProgress;
class UIImage;
class Vehicle;

class ResetToTrack : public Component {
 public:
  float offRoadSeconds = 3.f;
  float stuckSeconds = 0.f;  // 0: only off the road
  float fadeSeconds = 0.4f;  // to black and back
  float lift = 0.6f;         // height of the car's centre above the road

  // As the reset key does (ignored while a reset runs or the car is not
  // being driven).
  void Request();
  bool resetting() const { return phase_ != Phase::Idle; }
  int resets() const { return resets_; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  enum class Phase { Idle, Out, In };
  bool Driven() const;
  void PutBack();
  void ShowFade(float amount);

  Ref<TrackProgress> progress_;
  Ref<Vehicle> vehicle_;
  Ref<AICar> driver_;
  Ref<SceneObject> fade_;
  Ref<UIImage> fadeImage_;
  Phase phase_ = Phase::Idle;
  float clock_ = 0.f;
  bool requested_ = false;
  int resets_ = 0;
};

}  // namespace tq
