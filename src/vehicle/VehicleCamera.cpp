/*
 * Keeps a camera rig trailing the object it serves and sets which part of the screen the camera
 * fills. Awake takes the rig's local position and angles as the offsets to aim for; FixedUpdate
 * then eases the rig there step by step, while Snap puts it there at once. Without a rig, neither
 * does anything.
 */
#include "vehicle/VehicleCamera.h"

#include "platform/log/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/PoseInterpolator.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"

namespace tq {

void VehicleCamera::Awake() {
  SceneObject* r = rig.get();
  if (!r) {
    Log::Error("VehicleCamera on '" + sceneObject()->name() + "' has no rig");
    return;
  }
  cameraPositionOffset = r->transform().localPosition();
  cameraRotationOffset = r->transform().localEulerAngles();
  if (r->childCount() > 0) vehicleCamera = r->GetChild(0)->GetComponent<Camera>();
  if (!vehicleCamera) Log::Error("VehicleCamera on '" + sceneObject()->name() + "': the rig's child 0 has no camera");
  UpdateCamera();
}

// The rect is x, y, width and height as fractions of the screen, with y counted up from the
// bottom, so HalfTop starts at 0.5. A changed view takes effect when this next runs.
void VehicleCamera::UpdateCamera() {
  Camera* cam = vehicleCamera.get();
  if (!cam) return;
  switch (view) {
    case View::Full: cam->rect = {0.f, 0.f, 1.f, 1.f}; break;
    case View::HalfTop: cam->rect = {0.f, 0.5f, 1.f, 0.5f}; break;
    case View::HalfBottom: cam->rect = {0.f, 0.f, 1.f, 0.5f}; break;
    case View::HalfLeft: cam->rect = {0.f, 0.f, 0.5f, 1.f}; break;
    case View::HalfRight: cam->rect = {0.5f, 0.f, 0.5f, 1.f}; break;
    case View::QuarterTopLeft: cam->rect = {0.f, 0.5f, 0.5f, 0.5f}; break;
    case View::QuarterTopRight: cam->rect = {0.5f, 0.5f, 0.5f, 0.5f}; break;
    case View::QuarterBottomLeft: cam->rect = {0.f, 0.f, 0.5f, 0.5f}; break;
    case View::QuarterBottomRight: cam->rect = {0.5f, 0.f, 0.5f, 0.5f}; break;
  }
}

void VehicleCamera::Snap() {
  SceneObject* r = rig.get();
  if (!r) return;
  Transform& rt = r->transform();
  // The offset is added along world axes, not turned with the object, so the rig keeps to the same
  // side however the car heads.
  rt.setPosition(transform().position() + cameraPositionOffset);
  if (followRotation) rt.setRotation(Quat::Euler(transform().eulerAngles() + cameraRotationOffset));
  if (auto* drawn = r->GetComponent<PoseInterpolator>()) drawn->Teleported();
}

void VehicleCamera::FixedUpdate() {
  SceneObject* r = rig.get();
  if (!r) return;
  const float h = Time::deltaTime();
  Transform& rt = r->transform();
  const Vec3 p = transform().position() + cameraPositionOffset;
  // Closes a share of the remaining gap: with followSpeed 5 and a 0.02 s step, a tenth each step.
  rt.setPosition(Lerp(rt.position(), p, h * followSpeed));
  if (followRotation) {
    const Quat q = Quat::Euler(transform().eulerAngles() + cameraRotationOffset);
    rt.setRotation(RotationLerp(rt.rotation(), q, h * rotationSpeed));
  }
}

}  // namespace tq
