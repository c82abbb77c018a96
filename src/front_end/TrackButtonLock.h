#pragma once
// Shows a padlock over a track button while the button cannot be pressed,
// so closed tracks read as closed at a glance.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"

namespace tq {

class TrackButtonLock : public Component {
 public:
  Ref<UIButton> button;
  Ref<SceneObject> lockIcon;
  Ref<SceneObject> openContent;  // shown while the track is open

  void LateUpdate() override;
};

}  // namespace tq
