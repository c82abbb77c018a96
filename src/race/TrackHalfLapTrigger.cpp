/*
 * Sets the class-wide half-lap flag when an object tagged Player enters the trigger; other objects
 * leave the flag as it is.
 */
#include "race/TrackHalfLapTrigger.h"

#include "platform/physics/Collider.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void TrackHalfLapTrigger::OnTriggerEnter(Collider* other) {
  if (other) StartRoutine(Entered(other->sceneObject()));
}

Routine TrackHalfLapTrigger::Entered(SceneObject* entering) {
  if (entering->tag() == "Player") halfLap = true;
  co_await WaitForSeconds{0.f};
}

}  // namespace tq
