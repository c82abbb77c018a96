#pragma once
// Interpolation helpers. Every interpolation clamps its parameter t to [0, 1] first.

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace tq {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.f * kPi;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

inline float Clamp01(float t) { return t < 0.f ? 0.f : (t > 1.f ? 1.f : t); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
// a + (b - a) * (3t^2 - 2t^3)
float SmoothStep(float a, float b, float t);
// Spherical interpolation along the shorter arc.
Quat Slerp(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation along the shorter arc.
Quat RotationLerp(const Quat& a, const Quat& b, float t);
// Moves `current` towards `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
// Wraps an angle into [0, 360).
float Repeat360(float degrees);
// Shortest signed difference target - current in degrees (-180..180].
float DeltaAngle(float current, float target);

}  // namespace tq
