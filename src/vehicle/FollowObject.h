#pragma once
// Keeps an on-screen element over a world object's screen position.

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class FollowObject : public Component {
 public:
  Ref<SceneObject> TrackObject;
  Vec3 Offset{};

  void Update() override;
};

}  // namespace tq
