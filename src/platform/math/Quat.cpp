/*
 * Implements rotations as quaternions, together with the vector angle helpers and the scalar
 * interpolation and angle-wrapping functions. Rotations are built from an axis, Euler angles or
 * directions, composed with the product, and read back as degrees. Degenerate input such as a zero
 * axis or direction falls back to the identity, so no builder divides by a zero length.
 * Trigonometry runs in radians, converted at the edges.
 */
#include "platform/math/Quat.h"

#include <algorithm>
#include <cmath>

#include "platform/math/MathUtil.h"

namespace tq {

float Angle(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-12f) return 0.f;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  const float c = std::clamp(Dot(from, to) / denom, -1.f, 1.f);
  return std::acos(c) * kRad2Deg;
}

// The size is the full angle between the vectors, not the angle seen along the axis; the axis
// supplies the sign alone. From forward to right about up gives +90.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float a = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.f ? -a : a;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
  const float sq = n.sqrMagnitude();
  if (sq < 1e-12f) return v;
  // Dividing by the squared length of n replaces normalising it.
  return v - n * (Dot(v, n) / sq);
}

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  const Vec3 a = axis.normalized();
  if (a.sqrMagnitude() == 0.f) return identity();
  const float half = degrees * kDeg2Rad * 0.5f;
  // A quaternion stores half the angle: 90 degrees about up gives y = sin 45 = 0.707 and w =
  // 0.707.
  const float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vec3::up()) * AngleAxis(xDeg, Vec3::right()) * AngleAxis(zDeg, Vec3::forward());
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 f = from.normalized();
  const Vec3 t = to.normalized();
  if (f.sqrMagnitude() == 0.f || t.sqrMagnitude() == 0.f) return identity();
  const float d = Dot(f, t);
  if (d > 0.999999f) return identity();
  if (d < -0.999999f) {
    // Opposite directions: any perpendicular axis will do.
    Vec3 axis = Cross(Vec3::right(), f);
    // When f lies along the x axis the first cross product vanishes, so another reference axis is
    // needed.
    if (axis.sqrMagnitude() < 1e-6f) axis = Cross(Vec3::up(), f);
    return AngleAxis(180.f, axis);
  }
  const Vec3 c = Cross(f, t);
  // The cross product has length sin(angle) and w is 1 + cos(angle), which is the half-angle
  // quaternion up to scale. At 90 degrees both are 1 and normalise to 0.707. Near 180 degrees both
  // approach zero, hence the separate branch above.
  return Quat{c.x, c.y, c.z, 1.f + d}.normalized();
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.f) return identity();
  Vec3 r = Cross(up, f);
  if (r.sqrMagnitude() < 1e-10f) {
    // Looking straight along `up`: fall back to a rotation that keeps forward.
    return FromToRotation(Vec3::forward(), f);
  }
  r = r.normalized();
  const Vec3 u = Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Each branch recovers the largest component first and divides by four times it, which keeps s
  // well away from zero. A half turn about up has trace -1 and m11 = 1, so it takes the third
  // branch with s = 4 and y = 1.
  if (trace > 0.f) {
    const float s = std::sqrt(trace + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Vec3 Quat::eulerAngles() const {
  // Rotation matrix entries needed for the y*x*z decomposition.
  const Quat q = normalized();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  const float m02 = 2.f * (xz + wy);
  const float m10 = 2.f * (xy + wz);
  const float m11 = 1.f - 2.f * (xx + zz);
  const float m12 = 2.f * (yz - wx);
  const float m22 = 1.f - 2.f * (xx + yy);
  const float m00 = 1.f - 2.f * (yy + zz);
  const float m20 = 2.f * (xz - wy);
  // In this rotation order m12 equals -sin(x), so x can be read directly; the clamp keeps asin
  // defined after rounding.
  const float sx = std::clamp(-m12, -1.f, 1.f);
  float ex, ey, ez;
  ex = std::asin(sx);
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    ey = std::atan2(-m20, m00);
    ez = 0.f;
  }
  return {Repeat360(ex * kRad2Deg), Repeat360(ey * kRad2Deg), Repeat360(ez * kRad2Deg)};
}

Quat Quat::normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

// The right operand turns first, so a * b rotates by b and then by a.
Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expects a unit quaternion, as nothing is normalised here.
Vec3 Quat::operator*(const Vec3& v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  const Vec3 qv{x, y, z};
  const Vec3 t = Cross(qv, v) * 2.f;
  return v + t * w + Cross(qv, t);
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  const float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.f);
  return d > 0.999999f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}

// The curve starts and ends with zero slope; t = 0.25 gives a weight of 0.15625.
float SmoothStep(float a, float b, float t) {
  t = Clamp01(t);
  return a + (b - a) * (t * t * (3.f - 2.f * t));
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
  t = Clamp01(t);
  Quat b = bIn;
  float d = Dot(a, b);
  if (d < 0.f) {
    // Negating b keeps its rotation but puts it on the near side, giving the shorter arc.
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero and the division below would lose
  // precision; the linear blend is almost identical there.
  if (d > 0.9995f) return RotationLerp(a, b, t);
  const float theta = std::acos(std::min(d, 1.f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat RotationLerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  const float sign = Dot(a, b) < 0.f ? -1.f : 1.f;
  const float u = 1.f - t;
  const float v = t * sign;
  return Quat{a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v}.normalized();
}

// Lands exactly on the target instead of overshooting. A negative maxDelta moves away from it.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat360(float degrees) {
  float r = std::fmod(degrees, 360.f);
  // fmod keeps the sign of its input, so -30 becomes 330. Adding 360 to a tiny negative value can
  // round to 360 itself, which the next line turns into 0.
  if (r < 0.f) r += 360.f;
  if (r >= 360.f) r -= 360.f;
  return r;
}

// From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
float DeltaAngle(float current, float target) {
  float d = Repeat360(target - current);
  if (d > 180.f) d -= 360.f;
  return d;
}

}  // namespace tq
