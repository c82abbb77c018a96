/*
 * Measures positions on a closed loop by dropping height, so distances, offsets and headings all
 * lie in the ground plane. SetCentreLine fills the points, widths and running distances together,
 * and the queries return defaults while they are empty. Position queries project onto segments
 * through OnSegment; distance queries go through SegmentAt, which wraps any distance into the
 * loop. ResetProgress builds on the same length together with the checkpoints and the half-lap
 * distance.
 */
#include "vehicle/TrackRoute.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/scene/SceneObject.h"

namespace tq {

namespace {
Vec3 FlatOf(const Vec3& v) { return {v.x, 0.f, v.z}; }
}  // namespace

// The old route is cleared before the input is checked, so a refused call leaves the route empty
// rather than unchanged.
void TrackRoute::SetCentreLine(std::vector<Vec3> centres, std::vector<float> widths) {
  points_.clear();
  widths_.clear();
  dist_.clear();
  length_ = 0.f;
  if (centres.size() < 2 || widths.size() != centres.size()) {
    Log::Error("TrackRoute on '" + sceneObject()->name() + "': a centre line needs two points or more, one width each");
    return;
  }
  points_ = std::move(centres);
  widths_ = std::move(widths);
  dist_.resize(points_.size());
  // Each entry is the sum before its own segment is added, and the last pass adds the closing
  // segment. A square with 10 m sides gives 0, 10, 20, 30 and a length of 40.
  for (std::size_t i = 0; i < points_.size(); ++i) {
    dist_[i] = length_;
    length_ += Distance(FlatOf(points_[i]), FlatOf(points_[(i + 1) % points_.size()]));
  }
  if (!(length_ > 0.f)) {
    Log::Error("TrackRoute on '" + sceneObject()->name() + "': the centre line has no length");
    points_.clear();
    widths_.clear();
    dist_.clear();
    length_ = 0.f;
  }
}

std::size_t TrackRoute::Index(int i) const {
  const int n = pointCount();
  // The second modulo brings negative indices round: with 4 points, -1 gives 3. There must be at
  // least one point, as n is the divisor.
  return static_cast<std::size_t>(((i % n) + n) % n);
}

TrackRoute::Fix TrackRoute::OnSegment(const Vec3& p, int segment) const {
  Fix f;
  if (empty()) return f;
  const std::size_t i = Index(segment), j = Index(segment + 1);
  const Vec3 a = FlatOf(points_[i]), b = FlatOf(points_[j]), q = FlatOf(p);
  const Vec3 ab = b - a;
  const float len2 = ab.sqrMagnitude();
  f.segment = static_cast<int>(i);
  f.t = len2 > 1e-8f ? Clamp01(Dot(q - a, ab) / len2) : 0.f;
  const Vec3 onLine = a + ab * f.t;
  f.gap2 = (q - onLine).sqrMagnitude();
  const float segLen = std::sqrt(len2);
  f.distance = dist_[i] + f.t * segLen;
  // The end of the closing segment is the finish line again, so it reads 0 and the distance stays
  // below the length.
  if (f.distance >= length_) f.distance -= length_;
  // Right of the heading in a left-handed frame with y up: (z, 0, -x).
  const Vec3 right = segLen > 1e-4f ? Vec3{ab.z, 0.f, -ab.x} / segLen : Vec3{};
  f.offset = Dot(q - onLine, right);
  f.halfWidth = 0.5f * Lerp(widths_[i], widths_[j], f.t);
  return f;
}

// `first` may be negative, as OnSegment wraps it. On a tie the earlier segment wins.
TrackRoute::Fix TrackRoute::Nearest(const Vec3& p, int first, int count) const {
  Fix best;
  best.gap2 = 1e30f;
  for (int k = 0; k < count; ++k) {
    const Fix f = OnSegment(p, first + k);
    if (f.gap2 < best.gap2) best = f;
  }
  return best;
}

int TrackRoute::SegmentAt(float distance) const {
  if (empty()) return 0;
  float s = std::fmod(distance, length_);
  if (s < 0.f) s += length_;
  // Finds the first segment starting beyond s and steps back one. With starts 0, 10, 20, 30, s =
  // 25 gives segment 2; the first start is 0, so the result is never negative.
  const auto it = std::upper_bound(dist_.begin(), dist_.end(), s);
  return static_cast<int>(it - dist_.begin()) - 1;
}

Vec3 TrackRoute::PointAt(float distance) const {
  if (empty()) return {};
  const int seg = SegmentAt(distance);
  float s = std::fmod(distance, length_);
  if (s < 0.f) s += length_;
  const std::size_t i = Index(seg), j = Index(seg + 1);
  // The closing segment ends at the full length, not at point 0's distance of 0.
  const float segLen = (j == 0 ? length_ : dist_[j]) - dist_[i];
  const float t = segLen > 1e-6f ? (s - dist_[i]) / segLen : 0.f;
  return Lerp(points_[i], points_[j], t);
}

Vec3 TrackRoute::ForwardAt(float distance) const {
  if (empty()) return Vec3::forward();
  // Across two segments, so a heading taken on a point is not the kink's.
  const Vec3 a = FlatOf(PointAt(distance - 2.f)), b = FlatOf(PointAt(distance + 2.f));
  const Vec3 d = (b - a).normalized();
  return d.sqrMagnitude() > 0.f ? d : Vec3::forward();
}

bool TrackRoute::Inside(const Vec3& p) const {
  return p.x >= boundsMin.x && p.y >= boundsMin.y && p.z >= boundsMin.z && p.x <= boundsMax.x && p.y <= boundsMax.y &&
         p.z <= boundsMax.z;
}

int TrackRoute::CheckpointBefore(float distance) const {
  // Needs the checkpoints in rising order. One exactly at the distance counts as passed.
  const auto it = std::upper_bound(checkpoints.begin(), checkpoints.end(), distance);
  return static_cast<int>(it - checkpoints.begin()) - 1;
}

float TrackRoute::ResetProgress(float progress) const {
  if (empty()) return progress;
  const float lap = std::floor(progress / length_);
  // Loops shorter than 50 m use a tenth of their length, so the margins still fit.
  const float clear = std::min(kResetClearOfLines, length_ * 0.1f);
  // The spot for a checkpoint passed by a car now `s` into its lap: just
  // past the checkpoint (clear of its wall), off the lines' volumes, and
  // never beyond the half-lap line when the car has not crossed it.
  auto spotFor = [&](float c, float s) {
    c = Clamp(c, clear, length_ - clear);
    // With the half-lap line at 200 and a margin of 5, a spot at 198 becomes 195 for a car at 197.
    if (s < halfLapDistance) return std::min(c, halfLapDistance - clear);
    if (std::fabs(c - halfLapDistance) < clear)
      return c < halfLapDistance ? halfLapDistance - clear : halfLapDistance + clear;
    return c;
  };
  // The furthest spot of the checkpoints passed by `s` (just past the
  // finish line and just before it count as checkpoints); -1 for none.
  auto furthest = [&](float s) {
    float best = -1.f;
    auto consider = [&](float passedAt, float spot) {
      if (passedAt <= s) best = std::max(best, spotFor(spot, s));
    };
    consider(clear, clear);
    consider(length_ - clear, length_ - clear);
    for (float c : checkpoints) consider(c, c + kResetPastCheckpoint);
    return best;
  };
  const float here = furthest(progress - lap * length_);
  if (here >= 0.f) return lap * length_ + here;
  // Nothing is passed yet in this lap, so the spot comes from the end of the lap before. With a
  // length of 400 and no checkpoint in the first 3 m, progress 803 goes back to 795.
  return (lap - 1.f) * length_ + furthest(length_);
}

float TrackRoute::Shortcut::Clearance(const Vec3& p, float* distance, float* fromLine) const {
  float best = 1e30f, share = 0.f, middle = 0.f;
  const Vec3 q = FlatOf(p);
  for (std::size_t i = 0; i + 1 < line.size() && i + 1 < widths.size(); ++i) {
    const Vec3 a = FlatOf(line[i]), ab = FlatOf(line[i + 1]) - a;
    const float len2 = ab.sqrMagnitude();
    const float t = len2 > 1e-8f ? Clamp01(Dot(q - a, ab) / len2) : 0.f;
    const float d = Distance(a + ab * t, q), edge = d - 0.5f * Lerp(widths[i], widths[i + 1], t);
    // Compares distances to the edge, not to the middle, so a wide stretch can win over a nearer
    // narrow one.
    if (edge < best) {
      best = edge;
      middle = d;
      // Counts segments rather than metres, which relies on evenly spaced points. Halfway along
      // the third of four segments is 2.5 / 4 = 0.625 of the way from `from` to `to`.
      share = (static_cast<float>(i) + t) / static_cast<float>(line.size() - 1);
    }
  }
  if (distance) *distance = from + (to - from) * share;
  if (fromLine) *fromLine = middle;
  return best;
}

// Returns the first match in list order, not the closest. `distance` is written even for strips
// that fail the test, so it means something only when the result is not null.
const TrackRoute::Shortcut* TrackRoute::OnShortcut(const Vec3& p, float verge, float* distance) const {
  for (const Shortcut& s : shortcuts)
    if (s.Clearance(p, distance) <= verge) return &s;
  return nullptr;
}

}  // namespace tq
