#pragma once
// The player's speed at the foot of the race screen, in km/h from the speed
// of the ball that carries the car; gone once the race or trial is over.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class UIText;

class Speedometer : public Component {
 public:
  Ref<SceneObject> box;  // shown while the player's car drives
  Ref<UIText> label;

  void Update() override;

  // The figure shown for a speed in metres per second.
  static int KilometresPerHour(float metresPerSecond);

 private:
  int shown_ = -1;
};

}  // namespace tq
