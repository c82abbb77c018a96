#pragma once
// Driver of a computer-driven opponent: turns the body toward the current
// checkpoint of the path tagged "Checkpoints" and pushes it along its nose
// every physics step; entering any wall moves the target on.
//
// Two things a driver does beyond that: on the ground it keeps `Grip` of
// its sideways velocity per step (so it needs no heavy drag to hold a bend,
// and falls like a car after a jump), and it neither pushes into nor rams
// a slower car close ahead (any car with a TrackProgress): it brakes to
// that car's speed and steers past it.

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
  float Grip = 1.f;  // share of the sideways velocity kept per step on the ground
  Rigidbody* rb = nullptr;
  structAI ai;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;

  // The car in the way last step (nullptr when the road ahead was clear).
  const SceneObject* blockedBy() const { return blocker_; }

 private:
  // Share of the push to give this step, and the turn (degrees) that takes
  // the opponent past a slower car close ahead.
  float Yield(const Vec3& forward, float& dodge);
  const SceneObject* blocker_ = nullptr;
};

}  // namespace tq
