#pragma once
// The controls of a replay being watched, on a bar of their own: what is
// shown and its race time, the speed with slower and faster, pause, the
// camera (the car's race views, then the free orbit camera) and the way to
// the menu; at the end, watch again. Keys: Space, P or Escape pause, the
// Left and Right arrows go slower and faster, C changes the camera; on a
// pad Start or A, the shoulder buttons and Y. It also offers "Watch replay"
// on the finish pop-up of a race just recorded ("Watch again" in a replay).

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class UIButton;
class UIText;

class ReplayControls : public Component {
 public:
  Ref<SceneObject> bar;
  Ref<UIText> stateText;
  Ref<UIText> timeText;
  Ref<UIText> speedText;
  Ref<UIText> keysText;
  Ref<SceneObject> keysObject;  // the line of keys over the bar (not on a touch screen)
  Ref<SceneObject> pauseButton;
  Ref<SceneObject> againButton;
  Ref<SceneObject> menuButton;
  Ref<SceneObject> orbitCamera;  // the free camera's object (Camera, OrbitCamera)
  Ref<SceneObject> finishPopUp;
  Ref<SceneObject> watchButton;  // on the finish pop-up
  Ref<SceneObject> racePause;    // the race's pause button, which a replay has no use for

  void Update() override;
  bool RunsInViewFrames() const override { return true; }

  void TogglePause();
  void Slower();
  void Faster();
  void NextCamera();
  // From the finish pop-up: the race just recorded, or the replay again.
  void WatchReplay();

 private:
  void SetOrbit(bool on);
  void ShowState();
  bool orbiting_ = false;
};

}  // namespace tq
