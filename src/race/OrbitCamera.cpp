/*
 * Update turns drags and zoom keys into yaw, pitch and distance; LateUpdate places the camera from
 * these three and the target's present pose.
 */
#include "race/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/time/Time.h"

namespace tq {

void OrbitCamera::Update() {
  const float x = Input::pointerX(), y = Input::pointerY();
  if (Input::GetMouseButtonDown(0)) dragging_ = true;
  if (!Input::GetMouseButton(0)) dragging_ = false;
  // The frame of the press is left out: lastX_ and lastY_ may still hold a far-off earlier touch,
  // and the camera would jump.
  if (dragging_ && !Input::GetMouseButtonDown(0)) {
    yaw += (x - lastX_) * dragDegreesPerPixel;
    pitch = std::clamp(pitch + (y - lastY_) * dragDegreesPerPixel, -5.f, 80.f);
  }
  lastX_ = x;
  lastY_ = y;
  // Real seconds: the camera moves as fast however slow the replay runs.
  const float dt = Time::unscaledDeltaTime();
  float zoom = 0.f;
  if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) zoom -= 1.f;
  if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) zoom += 1.f;
  distance = std::clamp(distance + zoom * zoomPerSecond * dt, minDistance, maxDistance);
}

void OrbitCamera::LateUpdate() {
  const SceneObject* t = target.get();
  if (!t) return;
  const Vec3 centre = t->transform().position() + Vec3{0.f, 0.6f, 0.f};
  // Adding the car's heading makes the camera turn with the car, so a yaw of 0 stays behind it.
  const float heading = t->transform().eulerAngles().y + yaw;
  const Quat look = Quat::Euler(pitch, heading, 0.f);
  const Vec3 eye = centre - look * Vec3::forward() * distance;
  transform().setPositionAndRotation(eye, look);
}

}  // namespace tq
