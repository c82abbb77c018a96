#pragma once
// A body that shuttles along one world axis (x or z), picking a random
// direction each time it comes to a stop, e.g. against an end stop.
// Needs a Rigidbody on its own object.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Rigidbody;

class RollingSide : public Component {
 public:
  int speed = 7;      // m/s
  bool sideX = true;  // true: along world x, false: along world z

  void Awake() override;
  void Update() override;

 private:
  Ref<Rigidbody> body_;
};

}  // namespace tq
