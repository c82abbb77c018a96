#pragma once
// The touch section of the settings, opened from Options on a touch device:
// the driving buttons' size and opacity, left-handed placement, tilt
// steering (asked for at the press that switches it on, where the browser
// needs the player's permission) with the tilt held now as straight,
// automatic gas and vibration. Each change is kept at once (TouchOptions).

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIText.h"

namespace tq {

class TouchPanel : public Component {
 public:
  Ref<UIText> sizeLabel;
  Ref<UIText> opacityLabel;
  Ref<UIText> handLabel;
  Ref<UIText> tiltLabel;
  Ref<UIText> straightLabel;
  Ref<UIText> autoGasLabel;
  Ref<UIText> vibrationLabel;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Normal -> large -> largest -> normal.
  void NextSize();
  void OpacityDown();
  void OpacityUp();
  void ToggleHand();
  void ToggleTilt();
  // The tilt the device is held at now counts as straight.
  void SetStraight();
  void ToggleAutoGas();
  void ToggleVibration();

 private:
  void Refresh();
};

}  // namespace tq
