#pragma once
// Shows a padlock over a track button while the button cannot be pressed,
// so closed tracks read as closed at a glance.

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"

namespace tq {

class TrackButtonLock : public Component {
 public:
  Ref<UIButton> button;
  Ref<SceneObject> lockIcon;
  Ref<SceneObject> openContent;  // shown while the track is open
  Ref<UIImage> face;             // takes openColor or lockedColor
  Color openColor = Color::White();
  Color lockedColor = Color(0.4f, 0.4f, 0.45f, 1.f);
  Ref<UIImage> rim;  // the button's own edge, likewise
  Color openRimColor = Color::White();
  Color lockedRimColor = Color(0.25f, 0.25f, 0.3f, 1.f);

  void LateUpdate() override;
};

}  // namespace tq
