#pragma once
// Rotation quaternion. Angles are in degrees everywhere in the public API.
//
// Euler(x, y, z) turns z degrees about the forward axis, then x about the
// side axis, then y about the vertical (all about the fixed world axes), so
// Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, fwd).
// Positive x tips the nose down, positive y turns it right, positive z lifts
// the right side. eulerAngles() reads the same convention back, each in 0..360.

#include "platform/math/Vec3.h"

namespace tq {

struct Quat {
  float x = 0.f, y = 0.f, z = 0.f, w = 1.f;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat identity() { return {0.f, 0.f, 0.f, 1.f}; }
  static Quat AngleAxis(float degrees, const Vec3& axis);
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
  // Shortest rotation that turns direction `from` onto direction `to`.
  static Quat FromToRotation(const Vec3& from, const Vec3& to);
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::up());

  Vec3 eulerAngles() const;
  Quat normalized() const;
  Quat inverse() const { return {-x, -y, -z, w}; }

  Quat operator*(const Quat& o) const;
  Vec3 operator*(const Vec3& v) const;
  bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

inline float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Angle in degrees between two rotations (0..180).
float Angle(const Quat& a, const Quat& b);

}  // namespace tq
