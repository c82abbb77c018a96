#pragma once
// Four bars under the car table that tell the cars apart: top speed,
// acceleration, handling and jump of the car in the centre, each as a share
// of the best of the five. The shares are the cars' measured figures
// (vehicle/CarFigures.h), so the bars show what the cars really do.

#include <array>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIRect.h"

namespace tq {

class CarSelection;

class CarTraitBars : public Component {
 public:
  static constexpr int kBars = 4;  // top speed, acceleration, handling, jump
  static constexpr const char* kNames[kBars] = {"TOP SPEED", "ACCELERATION", "HANDLING", "JUMP"};

  Ref<CarSelection> cars;
  std::array<Ref<UIRect>, kBars> fills;  // stretched over their track up to the share

  void LateUpdate() override;

  // The share each bar shows now, 0..1.
  float shown(int bar) const;

 private:
  int shownCar_ = -1;
};

}  // namespace tq
