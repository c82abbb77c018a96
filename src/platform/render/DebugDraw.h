#pragma once
// DebugDraw: lines drawn over the 3D view for the current frame only (the
// developer overlay; call it from OnDrawGizmos, which runs when the engine's
// drawGizmos is on). Headless runs keep at most one frame of lines.

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"

namespace tq {

class DebugDraw {
 public:
  struct Segment {
    Vec3 a, b;
    Color color;
  };
  static void Line(const Vec3& a, const Vec3& b, const Color& color = Color::Yellow());
  static void Ray(const Vec3& from, const Vec3& dir, const Color& color = Color::Yellow()) {
    Line(from, from + dir, color);
  }
  // Wire box, axis-aligned.
  static void Box(const Vec3& center, const Vec3& size, const Color& color = Color::Yellow());
  // This frame's lines.
  static const std::vector<Segment>& lines();
};

}  // namespace tq
