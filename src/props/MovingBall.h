#pragma once
// A ball that roams a room on its own: whenever a wall or obstacle has
// nearly stopped it along x or z, it sets off again along a random
// diagonal. Needs a Rigidbody on its own object.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Rigidbody;

class MovingBall : public Component {
 public:
  int speed = 7;  // m/s along each horizontal axis

  void Awake() override;
  void Update() override;

 private:
  Ref<Rigidbody> body_;
};

}  // namespace tq
