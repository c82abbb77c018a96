/*
 * Places its own transform each frame at the target's projected screen point plus Offset, and
 * leaves it alone without a target or main camera.
 */
#include "vehicle/FollowObject.h"

#include "platform/render/Camera.h"

namespace tq {

void FollowObject::Update() {
  SceneObject* target = TrackObject.get();
  Camera* cam = Camera::main();
  if (!target || !cam) return;
  transform().setPosition(cam->WorldToScreenPoint(target->transform().position()) + Offset);
}

}  // namespace tq
