#pragma once
// A trigger volume that drops `fences` (a body floating with gravity off)
// once the player's car enters it. Once falling, they stay under gravity.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class SceneObject;

class FallingFencesTrigger : public Component {
 public:
  Ref<SceneObject> fences;

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace tq
