/*
 * Turns a closed loop of control points into evenly spaced samples and answers queries on them.
 * The constructor does the heavy work once: it walks the curve, measures it and stores a position
 * and a set of axes per sample. Queries then use two coordinates, the parameter u, which counts
 * control points, and the distance s along the loop. Lookups by either one search the samples,
 * which rise in both, and blend two neighbours; the last sample's neighbour is the first.
 */
#include "world/TrackPath.h"

#include <algorithm>
#include <cmath>

#include "platform/math/MathUtil.h"

namespace tq {

namespace {
// Passes through p1 at t = 0 and p2 at t = 1, with the outer two shaping the slopes. It can leave
// the range of its ends: 10, 0, 0, 0 gives -0.625 at t = 0.5, which PointAt cuts to 0 for heights.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * (2.f * p1 + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}
}  // namespace

TrackPath::TrackPath(const std::vector<ControlPoint>& points, float step) : points_(points) {
  const int n = pointCount();
  // Fewer than two points make no loop; samples_ stays empty, which AtDistance and DistanceOfParam
  // check for.
  if (n < 2) return;
  // Dense pre-pass to measure each segment, then even steps along it.
  std::vector<Vec3> raw;
  std::vector<float> rawU;
  for (int i = 0; i < n; ++i) {
    const Vec3 a = PointAt(static_cast<float>(i)), b = PointAt(static_cast<float>(i + 1));
    // Checked as a float: a segment no track file may hold (or a NaN) must
    // not overflow the conversion.
    const float want = std::ceil(Distance(a, b) / std::max(step, 0.25f));
    // A NaN fails the first comparison and gets 2 spans. A chord of 10 with a step of 3 gives 4.
    const int k = want >= 2.f ? (want <= 1e5f ? static_cast<int>(want) : 100000) : 2;
    for (int j = 0; j < k; ++j) {
      // Stops short of i + 1, which the next segment adds as its own start, so no point appears
      // twice.
      const float u = static_cast<float>(i) + static_cast<float>(j) / static_cast<float>(k);
      raw.push_back(PointAt(u));
      rawU.push_back(u);
    }
  }
  float s = 0.f;
  const std::size_t m = raw.size();
  samples_.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    PathSample& ps = samples_[i];
    ps.u = rawU[i];
    ps.s = s;
    ps.width = std::max(2.f, ScalarAt(ps.u, 0));
    ps.bank = ScalarAt(ps.u, 2);
    // The direction at a sample comes from its two neighbours, wrapping round at both ends so the
    // seam is as smooth as the rest.
    const Vec3 prev = raw[(i + m - 1) % m], next = raw[(i + 1) % m];
    Vec3 fwd = (next - prev).normalized();
    if (fwd.sqrMagnitude() == 0.f) fwd = Vec3::forward();
    Vec3 flatRight = Cross(Vec3::up(), fwd).normalized();
    if (flatRight.sqrMagnitude() == 0.f) flatRight = Vec3::right();
    const float b = ps.bank * kDeg2Rad;
    // A positive bank lowers the right edge and raises the left.
    ps.right = (flatRight * std::cos(b) - Vec3::up() * std::sin(b)).normalized();
    ps.forward = fwd;
    // Normalised because forward and right are not quite perpendicular where a slope is also
    // banked.
    ps.up = Cross(fwd, ps.right).normalized();
    // A banked road near the floor is raised so its low edge stays above it.
    const float lowEdge = std::fabs(std::sin(b)) * ps.width * 0.5f;
    // With width 10 and a bank of 30 degrees the low edge hangs 2.5 below the centre, so a centre
    // at 1 is raised to 2.5 before the lift is added.
    ps.centre = Vec3{raw[i].x, std::max(raw[i].y, lowEdge) + kRoadLift, raw[i].z};
    // Measured on the raw curve, before raising and lifting. The last pass adds the span back to
    // the first sample, so length_ exceeds the last sample's s.
    s += Distance(raw[i], raw[(i + 1) % m]);
  }
  length_ = s;
}

Vec3 TrackPath::PointAt(float u) const {
  const int n = pointCount();
  const float f = std::floor(u);
  const int i = static_cast<int>(f);
  const float t = u - f;
  auto P = [&](int k) {
    // The double modulo handles negative indices: with 20 points, -1 becomes 19 and 21 becomes 1.
    const ControlPoint& c = points_[static_cast<std::size_t>(((k % n) + n) % n)];
    return Vec3{c.x, c.height, c.z};
  };
  const Vec3 p0 = P(i - 1), p1 = P(i), p2 = P(i + 1), p3 = P(i + 2);
  // The curve may overshoot between a level stretch and a hill; never dip
  // the road under the floor.
  return {CatmullRom(p0.x, p1.x, p2.x, p3.x, t), std::max(0.f, CatmullRom(p0.y, p1.y, p2.y, p3.y, t)),
          CatmullRom(p0.z, p1.z, p2.z, p3.z, t)};
}

// Selects width for 0, height for 1 and bank for anything else.
float TrackPath::ScalarAt(float u, int which) const {
  const int n = pointCount();
  const float f = std::floor(u);
  const int i = static_cast<int>(f);
  const float t = u - f;
  auto V = [&](int k) {
    const ControlPoint& c = points_[static_cast<std::size_t>(((k % n) + n) % n)];
    return which == 0 ? c.width : (which == 1 ? c.height : c.bank);
  };
  // Linear so a width or bank never overshoots its neighbours.
  return V(i) + (V(i + 1) - V(i)) * t;
}

// On a loop of 100, -5 becomes 95 and 205 becomes 5.
float TrackPath::Wrap(float s) const {
  if (length_ <= 0.f) return 0.f;
  s = std::fmod(s, length_);
  return s < 0.f ? s + length_ : s;
}

PathSample TrackPath::AtDistance(float s) const {
  if (samples_.empty()) return {};
  s = Wrap(s);
  // Finds the first sample beyond s. None is left after the last sample, and the modulo then makes
  // hi 0, which marks the closing span below.
  auto it = std::upper_bound(samples_.begin(), samples_.end(), s, [](float v, const PathSample& p) { return v < p.s; });
  const std::size_t hi = static_cast<std::size_t>(it - samples_.begin()) % samples_.size();
  const std::size_t lo = (hi + samples_.size() - 1) % samples_.size();
  const PathSample& a = samples_[lo];
  const PathSample& b = samples_[hi];
  const float segEnd = hi == 0 ? length_ : b.s;
  const float t = segEnd > a.s ? (s - a.s) / (segEnd - a.s) : 0.f;
  PathSample out = a;
  out.s = s;
  // On the closing span u runs up to pointCount instead of falling back to 0.
  out.u = hi == 0 ? a.u + (static_cast<float>(pointCount()) - a.u) * t : a.u + (b.u - a.u) * t;
  out.centre = Lerp(a.centre, b.centre, t);
  out.forward = Lerp(a.forward, b.forward, t).normalized();
  out.right = Lerp(a.right, b.right, t).normalized();
  out.up = Lerp(a.up, b.up, t).normalized();
  out.width = Lerp(a.width, b.width, t);
  out.bank = Lerp(a.bank, b.bank, t);
  return out;
}

// The inverse of the u that AtDistance reports: finds the span holding u and takes distance as
// linear within it. Past the last sample, the span ends at pointCount and length_.
float TrackPath::DistanceOfParam(float u) const {
  if (samples_.empty()) return 0.f;
  const float n = static_cast<float>(pointCount());
  u = std::fmod(u, n);
  if (u < 0.f) u += n;
  auto it = std::upper_bound(samples_.begin(), samples_.end(), u, [](float v, const PathSample& p) { return v < p.u; });
  const std::size_t hi = static_cast<std::size_t>(it - samples_.begin());
  const std::size_t lo = hi == 0 ? 0 : hi - 1;
  const PathSample& a = samples_[lo];
  const float bu = hi < samples_.size() ? samples_[hi].u : n;
  const float bs = hi < samples_.size() ? samples_[hi].s : length_;
  const float t = bu > a.u ? (u - a.u) / (bu - a.u) : 0.f;
  return a.s + (bs - a.s) * t;
}

PathSample TrackPath::AtParam(float u) const { return AtDistance(DistanceOfParam(u)); }

// Compares in plan only, ignoring height, and returns the distance of the closest sample itself
// without blending. Equal candidates keep the first.
float TrackPath::NearestDistance(const Vec3& p) const {
  float best = 1e30f, bestS = 0.f;
  for (const auto& ps : samples_) {
    const float dx = ps.centre.x - p.x, dz = ps.centre.z - p.z;
    const float d = dx * dx + dz * dz;
    if (d < best) {
      best = d;
      bestS = ps.s;
    }
  }
  return bestS;
}

// Compares headings a window apart, starting every 2 units; AtDistance wraps, so bends across the
// seam count too. Forward is flattened to leave hills out of the angle.
float TrackPath::SharpestTurn(float window) const {
  float worst = 0.f;
  for (float s = 0.f; s < length_; s += 2.f) {
    const Vec3 a = AtDistance(s).forward, b = AtDistance(s + window).forward;
    worst = std::max(worst, Angle(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}));
  }
  return worst;
}

}  // namespace tq
