#pragma once
// Root of a checkpoint path: its children, in order, are the walls the
// opponents drive through. Holds the wall size and the authoring operations
// the track tool runs on a path.

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace tq {

class SceneObject;

struct GizmoLine {
  Vec3 from, to;
  Color color;
};

class Checkpoints : public Component {
 public:
  Vec3 WallSize{1.f, 1.f, 1.f};

  // Sizes every wall and turns it across the road, halfway between facing
  // the next wall and the previous wall's rotation.
  void AngleSizeCheckpointWalls();
  std::string Description() const;

  int idxNextCheckpoint(int i) const;
  int idxPrevCheckpoint(int i) const;

  // The path as the overlay draws it: yellow from each wall to the next, red
  // from the last back to the first; nothing for fewer than two walls.
  std::vector<GizmoLine> PathLines() const;
  // Developer overlay (dev mode): the path lines.
  void OnDrawGizmos() override;

 private:
  int count() const;
};

// Number formed by the digits of `name` (letters, spaces, brackets ignored);
// 0 when there are none. Saturates instead of overflowing.
int CheckpointNumber(const std::string& name);

}  // namespace tq
