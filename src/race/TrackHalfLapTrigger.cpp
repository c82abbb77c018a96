#include "race/TrackHalfLapTrigger.h"

#include "platform/math/Vec3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"
#include "race/TrackLapTrigger.h"
#include "vehicle/Vehicle.h"

namespace tq {

namespace {
// Slower than this across a line (m/s) says nothing about the direction.
constexpr float kCrossingSpeed = 0.1f;
}  // namespace

bool CrossesForward(const SceneObject& part, const Transform& line) {
  const Rigidbody* body = part.GetComponent<Rigidbody>();
  // The player's car meets the lines with its ball and its vehicle object.
  if (!body)
    if (const Vehicle* v = part.GetComponent<Vehicle>()) body = v->sphere.get();
  if (!body) return true;
  const Vec3 forward = line.forward();
  const Vec3 v = body->velocity();
  const float along = v.x * forward.x + v.z * forward.z;
  return along > -kCrossingSpeed;
}

void TrackHalfLapTrigger::OnTriggerEnter(Collider* other) {
  if (other) StartRoutine(Entered(other->sceneObject()));
}

Routine TrackHalfLapTrigger::Entered(SceneObject* entering) {
  // Crossed backwards, the line is still ahead: the flag goes.
  const bool forward = CrossesForward(*entering, transform());
  if (entering->tag() == "Player") halfLap = forward;
  else if (TrackLapTrigger* lap = lapTrigger.get()) lap->RivalHalfLap(entering->tag(), forward);
  co_await WaitForSeconds{0.f};
}

}  // namespace tq
