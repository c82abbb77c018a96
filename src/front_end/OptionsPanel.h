#pragma once
// The Options panel of the configuration pop-ups: music volume in steps,
// fullscreen, vsync, when the on-screen driving buttons show and the
// time trial's ghost. Each change takes effect at once and is kept (see
// GameSettings and DrivingButtons); the music's on/off switch stays in the
// pop-up itself.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIText.h"

namespace tq {

class OptionsPanel : public Component {
 public:
  Ref<UIText> volumeLabel;
  Ref<UIText> fullscreenLabel;
  Ref<UIText> vsyncLabel;
  Ref<UIText> drivingButtonsLabel;
  Ref<UIText> ghostLabel;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void VolumeDown();
  void VolumeUp();
  void ToggleFullscreen();
  void ToggleVsync();
  void NextDrivingButtons();
  void ToggleGhost();

 private:
  void Refresh();
};

}  // namespace tq
