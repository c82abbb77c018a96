#pragma once
// The car's body against barriers and walls. Only the ball collides, and it
// is smaller than the body: without this, the nose would sink into a
// barrier before the ball touched it. Every physics step a box the size of
// the body, posed like the visual model, is tested against fixed colliders
// (barriers, walls, furniture; not the ground under it, not loose props);
// when it overlaps one, the ball loses its velocity into it and is moved
// back out over the next steps. Velocity along the wall is kept, so a car
// driving along a barrier slides on. It never drives the car.
//
// Sits on the vehicle object next to Vehicle, after it (it reads where the
// step put the model).

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Vehicle;

class CarBody : public Component {
 public:
  Vec3 size{1.f, 0.5f, 2.f};  // metres: width, height, length
  Vec3 centre{};              // of the box, in the model's frame

  // Whether the body touched a wall at the last step.
  bool touching() const { return touching_; }

  void Start() override;
  void FixedUpdate() override;

 private:
  Ref<Vehicle> vehicle_;
  bool touching_ = false;
};

}  // namespace tq
