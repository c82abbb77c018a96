#pragma once
// The ghost of a time trial: a see-through car that drives the player's
// best time trial of the track (its kept replay, ReplayLibrary) along the
// poses recorded with it, in step with the race clock, and the gap to it,
// shown under the clock for a few seconds each time the player passes a
// checkpoint ("-0.42": that much ahead of the ghost).
//
// It is only a picture: no body, no collider, no track progress, no tag, so
// nothing in the race can touch, count or follow it; the race plays the
// same with or without it. The player switches it off in the options
// (GameSettings::ghost). A best replay that cannot be read, or that this
// game cannot play, gives a log line and no ghost.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/KeepFirstInstance.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "race/Replay.h"

namespace tq {

class UIText;

class GhostCar : public Component, public KeepFirstInstance<GhostCar> {
 public:
  float opacity = 0.38f;
  float gapSeconds = 3.f;     // a checkpoint's gap stays this long
  float lingerSeconds = 1.f;  // the ghost stays at its finish this long
  Ref<SceneObject> gapBox;    // shown with the gap
  Ref<UIText> gapText;

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // A new build: the ghost of this track's best time trial when the mode
  // is time mode, the player wants one and a replay is not being watched.
  void Begin(std::int32_t mode, std::int32_t track, bool watching);

  // The replay it drives (null: no ghost this race), and its car.
  const Replay* lap() const { return lap_.get(); }
  SceneObject* car() const { return root_.get(); }
  // Seconds after the hand-over the ghost is at.
  double time() const { return time_; }
  // "+1.25" or "-0.40": the player's time less the ghost's.
  static std::string FormatGap(std::int32_t ms);

 private:
  void Clear();
  void BuildCar(std::int32_t car);
  void Place();
  void WatchGaps();
  void ShowGap(std::int32_t ms);

  std::shared_ptr<const Replay> lap_;
  std::vector<double> poseTimes_;  // seconds after the hand-over, per pose
  double finishTime_ = 0.0;
  double time_ = 0.0;
  Ref<SceneObject> root_;
  Ref<SceneObject> model_;
  Vec3 modelOffset_;  // of the model below the vehicle object
  std::size_t splitsSeen_ = 0;
  float gapLeft_ = 0.f;
};

}  // namespace tq
