/*
 * Derives a track's start grid, finish and half-lap lines and checkpoint walls from its centre
 * line, and checks such data afterwards. AuthorTrack places the walls as temporary scene objects
 * so that Checkpoints can angle and size them, copies the resulting poses into the track and
 * destroys the objects. CheckAuthoredTrack builds the path again from the same centre line and
 * returns the first problem it finds, or an empty string.
 */
#include "world/TrackAuthoring.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Engine.h"
#include "platform/math/MathUtil.h"
#include "vehicle/Checkpoints.h"

namespace tq {

namespace {

// Slope is dropped so that lines and cars stand level on hills.
Quat Heading(const Vec3& forward) { return Quat::LookRotation(Vec3{forward.x, 0.f, forward.z}); }

std::vector<float> WallDistances(const TrackPath& path) {
  // Closer together where the road bends, so an opponent aiming straight at
  // the next wall stays on the road.
  std::vector<float> out;
  const float first = 12.f, endGap = 30.f;  // no wall over the start grid
  float last = first;
  out.push_back(first);
  Vec3 lastFwd = path.AtDistance(first).forward;
  // On a straight path 200 long the walls fall at 12, 38, 64 and so on up to 168, short of the end
  // gap at 170. In a bend they may be as close as 6. Even a very short path gets the first wall.
  for (float s = first + 2.f; s < path.length() - endGap; s += 2.f) {
    const PathSample p = path.AtDistance(s);
    // Measured from the heading at the last wall, not the last sample, so a gentle bend adds up
    // until it reaches 14 degrees.
    const float turned = Angle(Vec3{lastFwd.x, 0, lastFwd.z}, Vec3{p.forward.x, 0, p.forward.z});
    const float run = s - last;
    if (run >= 26.f || (turned >= 14.f && run >= 6.f)) {
      out.push_back(s);
      last = s;
      lastFwd = p.forward;
    }
  }
  return out;
}

}  // namespace

void AuthorTrack(TrackData& track) {
  const TrackPath path(track.centreLine);
  track.startGrid.clear();
  for (int k = 0; k < kGridSize; ++k) {
    // Rows count backwards from control point 0, hence the negative distance.
    const PathSample p = path.AtDistance(-kGridRows[k]);
    // Cars alternate left and right of the centre, and the last one stands on it: on a road 12
    // wide the offsets are -3 and 3.
    const float side = k == kGridSize - 1 ? 0.f : (k % 2 == 0 ? -0.25f : 0.25f) * p.width;
    track.startGrid.push_back({p.centre + p.right * side + Vec3{0.f, kGridLift, 0.f}, Heading(p.forward)});
  }
  const PathSample fin = path.AtDistance(0.f);
  track.finishLine = Pose{fin.centre, Heading(fin.forward)};
  const PathSample half = path.AtDistance(path.length() * 0.5f);
  track.halfLapLine = Pose{half.centre, Heading(half.forward)};

  float widest = 0.f;
  for (const auto& s : path.samples()) widest = std::max(widest, s.width);
  // One size serves all walls, so the widest sample sets it: 12 gives 13.6.
  track.wallSize = Vec3{widest + 1.6f, 10.f, 1.f};

  Engine::BuildScope scope;
  SceneObject* root = SceneObject::Create("Checkpoints authoring");
  auto* cps = root->AddComponent<Checkpoints>();
  cps->WallSize = track.wallSize;
  const auto distances = WallDistances(path);
  for (std::size_t i = 0; i < distances.size(); ++i) {
    const PathSample p = path.AtDistance(distances[i]);
    // The number has to equal the wall's place in the list, as CheckAuthoredTrack compares the
    // two.
    SceneObject* wall = SceneObject::Create("Checkpoint (" + std::to_string(i) + ")", root);
    wall->transform().setPosition(p.centre + Vec3{0.f, kWallCentreLift, 0.f});
  }
  // Face each wall at its successor first, so the first wall's blend with
  // the last one starts from a sensible rotation.
  const int n = root->childCount();
  for (int i = 0; i < n; ++i)
    root->GetChild(i)->transform().LookAt(root->GetChild((i + 1) % n)->transform().position());
  cps->AngleSizeCheckpointWalls();
  track.checkpoints.clear();
  for (int i = 0; i < n; ++i) {
    SceneObject* w = root->GetChild(i);
    track.checkpoints.push_back({w->name(), w->transform().position(), w->transform().rotation()});
  }
  Engine::Current().DestroyImmediate(root);
}

std::string CheckAuthoredTrack(const TrackData& track) {
  // Must come first, because the finish and half-lap lines are dereferenced below.
  if (!track.authored()) return "start grid, lines or checkpoints missing";
  const TrackPath path(track.centreLine);
  // The lap is counted between these two lines: away from the road, no
  // car would ever cross them and the race could not end.
  auto flat = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
  const PathSample start = path.AtDistance(0.f);
  // The tolerance is a full road width from the centre, with height ignored.
  if (flat(track.finishLine->position, start.centre) > start.width)
    return "the finish line is not on the road at control point 0";
  const PathSample half = path.AtDistance(path.length() * 0.5f);
  if (flat(track.halfLapLine->position, half.centre) > half.width)
    return "the half-lap line is not on the road half a lap on";
  const Vec3 fin = track.finishLine->position;
  const Vec3 fwd = track.finishLine->rotation * Vec3::forward();
  for (std::size_t k = 0; k < track.startGrid.size(); ++k) {
    const float along = Dot(track.startGrid[k].position - fin, fwd);
    // Distance along the finish heading is negative before the line: -8 passes, while -1 and -50
    // fail. The negated test also rejects NaN.
    if (!(along < -2.f) || along < -40.f)
      return "start position " + std::to_string(k) + " is not just before the finish line";
  }
  for (std::size_t i = 0; i < track.checkpoints.size(); ++i) {
    const auto& name = track.checkpoints[i].name;
    if (CheckpointNumber(name) != static_cast<int>(i))
      return "checkpoint " + std::to_string(i) + " is named \"" + name + "\"";
  }
  return {};
}

}  // namespace tq
