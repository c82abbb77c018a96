#pragma once
// Draws the carousel's UNLOCK control as disabled while the coins do not
// reach the price of the car in the centre. It stays pressable: pressed,
// it still brings up the "not enough coins" pop-up.

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace tq {

class CarSelection;

class UnlockButtonLook : public Component {
 public:
  Ref<CarSelection> cars;
  Ref<UIImage> face;
  Ref<UIText> caption;
  Color affordableColor = Color::White();
  Color tooDearColor = Color(0.45f, 0.47f, 0.52f, 1.f);

  void LateUpdate() override;

  // The coins reach the price of the car in the centre.
  bool affordable() const { return affordable_; }

 private:
  bool affordable_ = true;
};

}  // namespace tq
