/*
 * Treats the object's children as a closed loop of walls. The index helpers wrap at both ends,
 * AngleSizeCheckpointWalls uses them to size and turn the walls, and PathLines gives the loop as
 * lines for OnDrawGizmos to draw.
 */
#include "vehicle/Checkpoints.h"

#include <climits>

#include "platform/math/MathUtil.h"
#include "platform/render/DebugDraw.h"
#include "platform/scene/SceneObject.h"

namespace tq {

int CheckpointNumber(const std::string& name) {
  // Wider than int on purpose: v is at most INT_MAX before each digit, so one more digit fits and
  // the check below can catch it. "Wall 1 (2)" gives 12.
  long long v = 0;
  bool any = false;
  for (char c : name) {
    if (c < '0' || c > '9') continue;
    any = true;
    v = v * 10 + (c - '0');
    if (v > INT_MAX) return INT_MAX;  // outside the path: wraps to 0 on use
  }
  return any ? static_cast<int>(v) : 0;
}

int Checkpoints::count() const { return sceneObject()->childCount(); }

int Checkpoints::idxNextCheckpoint(int i) const { return i < count() - 1 ? i + 1 : 0; }
int Checkpoints::idxPrevCheckpoint(int i) const { return i != 0 ? i - 1 : count() - 1; }

void Checkpoints::AngleSizeCheckpointWalls() {
  SceneObject* root = sceneObject();
  const int n = count();
  for (int i = 0; i < n; ++i) {
    Transform& wall = root->GetChild(i)->transform();
    wall.setLocalScale(WallSize);
    wall.LookAt(root->GetChild(idxNextCheckpoint(i))->transform().position(), Vec3::up());
    const Quat q1 = wall.rotation();
    // For every wall but the first, this is a rotation already changed in this pass. Wall 0 blends
    // with the last wall's old rotation, so a second run can give a different result.
    const Quat prev = root->GetChild(idxPrevCheckpoint(i))->transform().rotation();
    wall.setRotation(RotationLerp(q1, prev, 0.5f));
  }
}

std::string Checkpoints::Description() const { return "There are " + std::to_string(count()) + " checkpoints."; }

std::vector<GizmoLine> Checkpoints::PathLines() const {
  std::vector<GizmoLine> lines;
  const int n = count();
  if (n < 2) return lines;
  SceneObject* root = sceneObject();
  for (int i = 0; i + 1 < n; ++i)
    lines.push_back(
        {root->GetChild(i)->transform().position(), root->GetChild(i + 1)->transform().position(), Color::Yellow()});
  lines.push_back(
      {root->GetChild(n - 1)->transform().position(), root->GetChild(0)->transform().position(), Color::Red()});
  return lines;
}

void Checkpoints::OnDrawGizmos() {
  for (const auto& l : PathLines()) DebugDraw::Line(l.from, l.to, l.color);
}

}  // namespace tq
