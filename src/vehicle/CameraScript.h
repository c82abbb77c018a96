#pragma once
// Orbits its object around a target while the pointer drags horizontally.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class CameraScript : public Component {
 public:
  bool MouseClick = false;
  float cameraRotateSpeed = 5.f;
  Ref<SceneObject> RotateTarget;

  void Update() override;
};

}  // namespace tq
