#pragma once
// The gaps of a race in seconds, under the track's map: to the car ahead
// and to the car behind, from each car's progress round the track. Every
// car's race-clock time is kept at each checkpoint it passes (counted on
// over the laps); when the player passes one, the gap ahead is the time
// since the car ahead passed it, and when the car behind passes one the
// player passed, the gap behind is the time since the player did. So both
// change at checkpoints, as the ghost's gap does.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class TrackProgress;
class UIText;

class RaceGaps : public Component {
 public:
  Ref<SceneObject> box;  // shown in a race, once there is a gap to tell
  Ref<UIText> ahead;
  Ref<UIText> behind;

  void Update() override;

  // Seconds to the car ahead and behind as last updated; negative: none yet.
  float gapAhead() const { return ahead_; }
  float gapBehind() const { return behind_; }
  // "1.8 s": a gap as shown.
  static std::string Format(float seconds);

 private:
  struct Car {
    const TrackProgress* progress = nullptr;
    std::vector<double> passed;  // race-clock time at each checkpoint passed, in order over the laps
  };
  void Passes(Car& car, double now) const;
  void NewRace();

  std::vector<Car> cars_;  // the player first
  int seenBuild_ = -1;
  float ahead_ = -1.f, behind_ = -1.f;
};

}  // namespace tq
