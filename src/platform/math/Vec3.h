#pragma once
// Three-component vector in a left-handed frame: x right, y up, z forward.
// Units follow the caller (metres, metres per second, ...).

#include <cmath>

namespace tq {

struct Vec3 {
  float x = 0.f, y = 0.f, z = 0.f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0.f, 0.f, 0.f}; }
  static constexpr Vec3 one() { return {1.f, 1.f, 1.f}; }
  static constexpr Vec3 up() { return {0.f, 1.f, 0.f}; }
  static constexpr Vec3 down() { return {0.f, -1.f, 0.f}; }
  static constexpr Vec3 right() { return {1.f, 0.f, 0.f}; }
  static constexpr Vec3 left() { return {-1.f, 0.f, 0.f}; }
  static constexpr Vec3 forward() { return {0.f, 0.f, 1.f}; }
  static constexpr Vec3 back() { return {0.f, 0.f, -1.f}; }

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vec3 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }

// Angle between two directions in degrees (0..180); 0 when either is zero.
float Angle(const Vec3& from, const Vec3& to);
// Signed angle about `axis` in degrees (-180..180).
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
// Component of `v` in the plane with normal `n` (n need not be unit length).
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n);

}  // namespace tq
