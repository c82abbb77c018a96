#pragma once
// The track in the scene as cars are measured against it: the centre line
// as a closed polyline that starts on the finish line, the road's width
// along it, the checkpoints (the distances of the opponents' walls), the
// half-lap line, and the box of the world a car must stay inside. It sits
// on the track's root; TrackProgress on every car reads it.
//
// Distances are metres along the centre line from the finish line, in
// [0, length()) within a lap; "flat" means measured in the ground plane.

#include <vector>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace tq {

class TrackRoute : public Component {
 public:
  // Checkpoint distances, rising, each in [0, length()).
  std::vector<float> checkpoints;
  float halfLapDistance = 0.f;
  // A car whose position leaves this box (below the floor, out of the
  // house) is lost.
  Vec3 boundsMin{-1e6f, -1e6f, -1e6f};
  Vec3 boundsMax{1e6f, 1e6f, 1e6f};

  // The centre line, point 0 on the finish line; the last point joins the
  // first. Widths are the road's, one per point. Fewer than two points, or
  // a width list of another length, leave the route empty (and logged).
  void SetCentreLine(std::vector<Vec3> centres, std::vector<float> widths);

  bool empty() const { return points_.size() < 2; }
  float length() const { return length_; }
  int pointCount() const { return static_cast<int>(points_.size()); }
  const Vec3& point(int i) const { return points_[Index(i)]; }
  float distanceOf(int i) const { return dist_[Index(i)]; }
  float width(int i) const { return widths_[Index(i)]; }

  // Where a car is relative to segment `segment` (point i to point i + 1).
  struct Fix {
    int segment = 0;
    float t = 0.f;          // 0..1 along the segment
    float distance = 0.f;   // along the route, in [0, length())
    float offset = 0.f;     // flat, signed: positive to the right of the centre line
    float gap2 = 0.f;       // squared flat distance to the segment
    float halfWidth = 0.f;  // half the road width there
  };
  Fix OnSegment(const Vec3& p, int segment) const;
  // The nearest of `count` segments from `first` on (wrapping).
  Fix Nearest(const Vec3& p, int first, int count) const;
  // The segment holding a distance (wraps both ways).
  int SegmentAt(float distance) const;

  // Centre of the road, its flat heading and width at a distance (wraps).
  Vec3 PointAt(float distance) const;
  Vec3 ForwardAt(float distance) const;

  bool Inside(const Vec3& p) const;

  // Second lines off the road (the shortcuts' strips): a car on one is on
  // the road, and comes from `from` to `to` metres along the centre line as
  // it goes along the strip.
  struct Shortcut {
    float from = 0.f, to = 0.f;
    std::vector<Vec3> line;  // its middle, from the road's centre at `from` to the road's centre at `to`, evenly spaced
    std::vector<float> widths;  // the strip's width at each point of the line
    // Flat metres from p to the strip's edge (negative over it), the
    // distance along the route that p counts for, and p's flat metres from
    // the strip's middle line there.
    float Clearance(const Vec3& p, float* distance = nullptr, float* fromLine = nullptr) const;
  };
  std::vector<Shortcut> shortcuts;
  // The shortcut whose strip p is over (or within `verge` of its edge), and
  // the distance along the route it counts for; nullptr when none.
  const Shortcut* OnShortcut(const Vec3& p, float verge, float* distance) const;

  // Index of the last checkpoint at or before a distance in the lap, -1
  // when the distance lies before the first one.
  int CheckpointBefore(float distance) const;
  // Where a car that has come `progress` metres (counted across laps, see
  // TrackProgress) is put back: just past its last passed checkpoint, or
  // past the finish line when it crossed that since; never on the finish
  // or half-lap line nor beyond a line it has not crossed, so putting a car
  // there counts nothing and takes nothing from it.
  float ResetProgress(float progress) const;

 private:
  std::size_t Index(int i) const;

  std::vector<Vec3> points_;
  std::vector<float> widths_;
  std::vector<float> dist_;
  float length_ = 0.f;
};

// Keeps a car this far from the finish and half-lap lines when it is put
// back on the road (the lines' trigger volumes are 2 m deep, a car 2 m
// long), and this far past the wall of a checkpoint (a metre deep), so
// that it is not put inside either.
constexpr float kResetClearOfLines = 5.f;
constexpr float kResetPastCheckpoint = 2.f;

}  // namespace tq
