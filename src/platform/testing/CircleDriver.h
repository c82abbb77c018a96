#pragma once
// CircleDriver: drives its object round a circle at a steady speed, facing
// along the path (the renderer test scene's stand-in for a car).

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace tq {

class CircleDriver : public Component {
 public:
  Vec3 center{};
  float radius = 20.f;
  float speed = 12.f;  // metres per second
  float angle = 0.f;   // degrees, start point on the circle
  float height = 0.f;

  void Start() override { Place(); }
  void Update() override;

 private:
  void Place();
};

}  // namespace tq
