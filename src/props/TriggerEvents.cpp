/*
 * Activates the referenced object when a collider whose own object is tagged Player enters the
 * trigger.
 */
#include "props/TriggerEvents.h"

#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void TriggerEvents::OnTriggerEnter(Collider* other) {
  if (!other || other->sceneObject()->tag() != "Player") return;
  if (SceneObject* o = obj.get()) o->SetActive(true);
}

}  // namespace tq
