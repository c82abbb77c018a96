#pragma once
// The free camera of a replay: circles the player's car and looks at it,
// from where the viewer puts it. Dragging with the mouse or a finger turns
// it round the car and up or down; the Up and Down arrows (or W and S)
// bring it nearer or take it further. It moves in view frames too, so a
// paused replay can be looked at from every side.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class OrbitCamera : public Component {
 public:
  Ref<SceneObject> target;  // what it circles (the car's vehicle object)
  float yaw = 0.f;          // degrees round the car, 0 behind it looking forward
  float pitch = 22.f;       // degrees above the car
  float distance = 9.f;
  float minDistance = 3.f;
  float maxDistance = 40.f;
  float dragDegreesPerPixel = 0.35f;
  float zoomPerSecond = 12.f;  // metres

  void Update() override;
  void LateUpdate() override;
  bool RunsInViewFrames() const override { return true; }

 private:
  bool dragging_ = false;
  float lastX_ = 0.f, lastY_ = 0.f;
};

}  // namespace tq
