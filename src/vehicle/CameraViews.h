#pragma once
// The player's choice of race camera: a few poses of the camera under its
// rig (behind, far behind, low and close), stepped through with the camera
// action. The choice is kept in the settings store for the next race.

#include <vector>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class CameraViews : public Component {
 public:
  struct View {
    Vec3 position;     // local to the rig
    Vec3 eulerAngles;  // local
  };
  // The camera's scene object (child 0 of the race camera's rig).
  Ref<SceneObject> camera;
  std::vector<View> views;

  void Start() override;
  void Next();
  int current() const { return current_; }

 private:
  void Apply();
  int current_ = 0;
};

}  // namespace tq
