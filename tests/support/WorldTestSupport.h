#pragma once
// Helpers of the world tests: watching a body go round a track.

#include <cmath>

#include "platform/math/Vec3.h"
#include "world/TrackData.h"

namespace tq::test {

// Counts laps the way the race does: a crossing of the finish line counts
// once the half-lap line was crossed since the last count.
class LapWatch {
 public:
  LapWatch(const TrackData& t, float halfWidth) : t_(t), halfWidth_(halfWidth) {}

  // Feed positions in time order; true when this step completed a lap.
  bool Step(const Vec3& p) {
    const bool half = Crossed(*t_.halfLapLine, p, lastHalf_, halfWidth_);
    const bool fin = Crossed(*t_.finishLine, p, lastFin_, halfWidth_);
    if (half) sawHalf_ = true;
    if (fin && sawHalf_) {
      sawHalf_ = false;
      ++laps_;
      return true;
    }
    return false;
  }
  int laps() const { return laps_; }

 private:
  static bool Crossed(const Pose& line, const Vec3& p, float& last, float halfWidth) {
    const Vec3 d = p - line.position;
    const float along = Dot(d, line.rotation * Vec3::forward());
    const float across = std::fabs(Dot(d, line.rotation * Vec3::right()));
    const bool nearLine = std::fabs(along) < 20.f && across < halfWidth;
    const bool crossed = nearLine && last < 0.f && along >= 0.f;
    last = nearLine ? along : 1e9f;
    return crossed;
  }
  const TrackData& t_;
  float halfWidth_;
  float lastHalf_ = 1e9f, lastFin_ = 1e9f;
  bool sawHalf_ = false;
  int laps_ = 0;
};

}  // namespace tq::test
