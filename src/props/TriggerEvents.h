#pragma once
// A trigger volume that shows `obj` (hidden at the start) when the player's
// car enters it. The object stays shown.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class SceneObject;

class TriggerEvents : public Component {
 public:
  Ref<SceneObject> obj;

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace tq
