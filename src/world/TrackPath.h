#pragma once
// The sampled centre line of a track: a closed Catmull-Rom curve through the
// control points, with width, height and banking along it. Distances are
// metres along the curve from control point 0 (the finish line).

#include <vector>

#include "world/TrackData.h"

namespace tq {

struct PathSample {
  float u = 0.f;  // control-point units
  float s = 0.f;  // metres from control point 0
  Vec3 centre{};  // road surface at the centre line
  Vec3 forward{};
  Vec3 right{};  // across the road, banked
  Vec3 up{};     // road normal
  float width = 10.f;
  float bank = 0.f;
};

class TrackPath {
 public:
  // `step`: metres between samples.
  explicit TrackPath(const std::vector<ControlPoint>& points, float step = 2.f);

  float length() const { return length_; }
  int pointCount() const { return static_cast<int>(points_.size()); }
  const std::vector<PathSample>& samples() const { return samples_; }

  // Interpolated sample at a distance (wraps both ways).
  PathSample AtDistance(float s) const;
  // Sample at a parameter in control-point units (wraps).
  PathSample AtParam(float u) const;
  float DistanceOfParam(float u) const;
  // Nearest sample's distance to a world point (flat distance, height ignored).
  float NearestDistance(const Vec3& p) const;
  // Largest heading change over `window` metres anywhere on the loop, degrees.
  float SharpestTurn(float window) const;

 private:
  Vec3 PointAt(float u) const;
  float ScalarAt(float u, int which) const;
  float Wrap(float s) const;

  std::vector<ControlPoint> points_;
  std::vector<PathSample> samples_;
  float length_ = 0.f;
};

// Fraction of the road surface raised above the floor so the two never fight.
constexpr float kRoadLift = 0.05f;

}  // namespace tq
