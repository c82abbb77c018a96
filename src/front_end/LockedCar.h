#pragma once
// A car on the table with the padlock badge (`box`) it shows until it is
// unlocked.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class LockedCar : public Component {
 public:
  Ref<SceneObject> Car;      // the car model
  Ref<SceneObject> posOrig;  // where the model waits while locked
  Ref<SceneObject> box;      // the padlock badge

  void Subir();
  void Bajar();
  void Unlock();
};

}  // namespace tq
