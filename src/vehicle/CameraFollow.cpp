/*
 * Looks up the marker once in Start, so FollowCar must be set before then; each LateUpdate turns
 * the camera toward the car and closes part of the gap to the marker.
 */
#include "vehicle/CameraFollow.h"

#include "platform/log/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/time/Time.h"

namespace tq {

SceneObject* CameraFollow::ChildNamed(SceneObject* parent, const std::string& name) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i)
    if (SceneObject* c = parent->GetChild(i); c->name() == name) return c;
  return nullptr;
}

void CameraFollow::Start() {
  FollowPos = ChildNamed(FollowCar.get(), "FollowPos");
  if (!FollowPos) Log::Warning("CameraFollow on '" + sceneObject()->name() + "': the car has no child named FollowPos");
}

void CameraFollow::LateUpdate() {
  SceneObject* car = FollowCar.get();
  SceneObject* marker = FollowPos.get();
  if (!car || !marker) return;
  Transform& t = transform();
  t.LookAt(car->transform().position());
  // At speed 3, a frame of 0.02 s covers 6% of the remaining distance, so the camera slows as it
  // nears the marker.
  t.setPosition(Lerp(t.position(), marker->transform().position(), Time::deltaTime() * FollowSpeed));
}

}  // namespace tq
