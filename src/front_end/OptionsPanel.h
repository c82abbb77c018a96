#pragma once
// The Options panel of the configuration pop-ups: music volume in steps,
// fullscreen, vsync, when the on-screen driving buttons show, the
// graphics quality (render scale in steps, shadows, post-processing, a
// dynamic scale that holds the frame rate) and the time trial's ghost. Each
// change takes effect at once and is kept (see GameSettings, DrivingButtons,
// RenderQuality); the music's on/off switch stays in the pop-up itself.

#include "platform/render/RenderQuality.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIText.h"

namespace tq {

class OptionsPanel : public Component {
 public:
  Ref<UIText> volumeLabel;
  Ref<UIText> fullscreenLabel;
  Ref<UIText> vsyncLabel;
  Ref<UIText> drivingButtonsLabel;
  Ref<UIText> scaleLabel;
  Ref<UIText> shadowsLabel;
  Ref<UIText> postLabel;
  Ref<UIText> dynamicLabel;
  Ref<UIText> ghostLabel;
  Ref<UIText> minimapLabel;
  Ref<SceneObject> touchButton;  // shown on a touch device

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void VolumeDown();
  void VolumeUp();
  void ToggleFullscreen();
  void ToggleVsync();
  void NextDrivingButtons();
  void ToggleGhost();
  void ToggleMinimap();
  void ScaleDown();
  void ScaleUp();
  void ToggleShadows();
  void TogglePostProcessing();
  void ToggleDynamicScale();

  static constexpr int kScaleStep = 10;  // percent per press

 private:
  void Refresh();
  void SetQuality(const RenderQuality& q);
  RenderQuality quality_;
};

}  // namespace tq
