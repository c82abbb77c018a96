#pragma once
// Race camera: moves a rig after the car with smoothing (position offset in
// world axes, rotation offset added to the car's Euler angles) and confines
// its camera to part of the screen.

#include <cstdint>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class Camera;

class VehicleCamera : public Component {
 public:
  enum class View : std::int32_t {
    Full = 0,
    HalfTop = 1,
    HalfBottom = 2,
    HalfLeft = 3,
    HalfRight = 4,
    QuarterTopLeft = 5,
    QuarterTopRight = 6,
    QuarterBottomLeft = 7,
    QuarterBottomRight = 8,
  };

  Ref<SceneObject> rig;
  View view = View::Full;
  float followSpeed = 16.f;
  float rotationSpeed = 12.f;
  bool followRotation = true;
  Vec3 cameraPositionOffset{};
  Vec3 cameraRotationOffset{};
  Ref<Camera> vehicleCamera;

  // Puts the rig on the car at once (after the car was put somewhere).
  void Snap();

  void Awake() override;
  void FixedUpdate() override;

 private:
  void UpdateCamera();
};

}  // namespace tq
