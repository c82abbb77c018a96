#pragma once
// 4x4 matrix, column-major (m[col][row]), column vectors: p' = M * p.
// Projection follows the GL convention (clip z in -1..1) but for a
// left-handed view space looking down +z.

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace tq {

struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(const Vec3& t);
  static Mat4 Rotation(const Quat& q);
  static Mat4 Scaling(const Vec3& s);
  static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
  // Left-handed perspective: view space looks down +z. fovY in degrees.
  static Mat4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Mat4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
  // View matrix of a camera at `eye` with rotation `rot` (inverse of its pose).
  static Mat4 View(const Vec3& eye, const Quat& rot);

  Mat4 operator*(const Mat4& o) const;
  // Full homogeneous transform; returns w in `wOut` when given.
  Vec3 TransformPoint(const Vec3& p, float* wOut = nullptr) const;
  Vec3 TransformDirection(const Vec3& d) const;
  Mat4 Inverse() const;
  const float* data() const { return &m[0][0]; }
};

}  // namespace tq
