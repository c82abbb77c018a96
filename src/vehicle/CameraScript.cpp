/*
 * While mouse button 0 is held, horizontal mouse movement orbits this object around the target's
 * own up axis; the frame of release adds no turn.
 */
#include "vehicle/CameraScript.h"

#include "platform/input/Input.h"

namespace tq {

void CameraScript::Update() {
  if (Input::GetMouseButtonDown(0)) MouseClick = true;
  if (Input::GetMouseButtonUp(0)) {
    MouseClick = false;
    return;
  }
  if (!MouseClick) return;
  SceneObject* target = RotateTarget.get();
  if (!target) return;
  const Transform& tt = target->transform();
  transform().RotateAround(tt.position(), tt.up(), Input::GetAxis("Mouse X") * cameraRotateSpeed);
}

}  // namespace tq
