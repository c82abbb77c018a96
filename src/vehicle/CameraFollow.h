#pragma once
// Chase camera: looks at a car and moves toward the car's "FollowPos" marker.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class CameraFollow : public Component {
 public:
  Ref<SceneObject> FollowCar;
  float FollowSpeed = 3.f;
  Ref<SceneObject> FollowPos;

  void Start() override;
  void LateUpdate() override;

 private:
  // First direct child of `parent` named exactly `name`, in child order.
  static SceneObject* ChildNamed(SceneObject* parent, const std::string& name);
};

}  // namespace tq
