#pragma once
// On the root of every track: when the track is built, prepares its pieces
// by the markers in their names.
//   %physics   becomes a loose prop (PhysicsObject)
//   %billboard loses its mesh collider
//   %water     loses its mesh collider and casts no shadow

#include <string>

#include "platform/scene/Component.h"

namespace tq {

class SceneObject;

class Track : public Component {
 public:
  int trackIndex = 0;  // which description the track was built from

  void Awake() override;
  // Applies the markers to `root` and every shown object under it.
  static void ApplyNameMarkers(SceneObject* root);
};

}  // namespace tq
