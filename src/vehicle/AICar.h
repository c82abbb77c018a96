#pragma once
// Driver of a computer-driven opponent: turns the body toward the current
// checkpoint of the path tagged "Checkpoints" and pushes it along its nose
// every physics step; entering any wall moves the target on.

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Rigidbody;
class SceneObject;

class AICar : public Component {
 public:
  struct structAI {
    Ref<SceneObject> checkpoints;
    int idx = 0;
    Vec3 directionSteer{};
    Quat rotationSteer{};
  };

  float MoveSpeed = 1.f;
  float TurnSpeed = 0.1f;
  Rigidbody* rb = nullptr;
  structAI ai;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace tq
