#pragma once
// The Options panel of the configuration pop-ups: music volume in steps,
// fullscreen and vsync. Each change takes effect at once and is kept (see
// GameSettings); the music's on/off switch stays in the pop-up itself.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIText.h"

namespace tq {

class OptionsPanel : public Component {
 public:
  Ref<UIText> volumeLabel;
  Ref<UIText> fullscreenLabel;
  Ref<UIText> vsyncLabel;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void VolumeDown();
  void VolumeUp();
  void ToggleFullscreen();
  void ToggleVsync();

 private:
  void Refresh();
};

}  // namespace tq
