/*
 * Gives a ball a fixed upward velocity on touching something untagged.
 */
#include "props/BounceBall.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void BounceBall::OnTriggerEnter(Collider* other) {
  if (!other || other->sceneObject()->tag() != "Untagged") return;
  // Replaces the whole velocity, so sideways drift ends and hops never add up.
  if (auto* rb = sceneObject()->GetComponent<Rigidbody>()) rb->setVelocity({0.f, kHopSpeed, 0.f});
}

}  // namespace tq
