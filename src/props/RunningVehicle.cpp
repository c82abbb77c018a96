/*
 * Launches the object's rigid body by overwriting its velocity once in Start; without a body it
 * logs a warning and does nothing more.
 */
#include "props/RunningVehicle.h"

#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void RunningVehicle::Start() {
  auto* rb = sceneObject()->GetComponent<Rigidbody>();
  if (!rb) {
    Log::Warning("RunningVehicle on '" + sceneObject()->name() + "' has no rigid body; nothing to launch");
    return;
  }
  rb->setVelocity({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

}  // namespace tq
