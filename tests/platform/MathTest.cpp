/*
 * Pins down the conventions of the math types that other code relies on: the sign and order of
 * Euler angles, the range they read back in, clamped interpolation and the shorter way round for
 * rotations. Most checks turn a known vector or compare angles rather than raw quaternion parts,
 * because one rotation has two quaternions.
 */
#include <gtest/gtest.h>

#include "platform/math/MathUtil.h"

using namespace tq;

namespace {

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerConvention, SignsOfEachAxis) {
  // Positive x tips the nose down, positive y turns it right, positive z lifts the right side.
  ExpectVec(Quat::Euler(90, 0, 0) * Vec3::forward(), Vec3::down());
  ExpectVec(Quat::Euler(0, 90, 0) * Vec3::forward(), Vec3::right());
  ExpectVec(Quat::Euler(0, 0, 90) * Vec3::right(), Vec3::up());
}

TEST(EulerConvention, OrderIsZThenXThenY) {
  const Quat composed =
      Quat::AngleAxis(30, Vec3::up()) * Quat::AngleAxis(20, Vec3::right()) * Quat::AngleAxis(10, Vec3::forward());
  const Quat e = Quat::Euler(20, 30, 10);
  // q and -q are the same rotation, so the dot product may be 1 or -1. The product applies its
  // rightmost factor first: 10 about z, 20 about x, then 30 about y.
  EXPECT_NEAR(std::fabs(Dot(composed, e)), 1.f, 1e-6f);
}

TEST(EulerConvention, ReadBackInZeroTo360) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
      {{0, 0, -45}, {0, 0, 315}},   {{0, 400, 0}, {0, 40, 0}},  {{45, 180, 10}, {45, 180, 10}},
  };
  for (const auto& c : cases) {
    const Vec3 e = Quat::Euler(c.in).eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.f);
      EXPECT_LT(e[i], 360.f);
      // DeltaAngle measures round the circle, so 359.999 passes for an expected 0, while the range
      // checks above still refuse 360 itself.
      EXPECT_NEAR(std::fabs(DeltaAngle(e[i], c.out[i])), 0.f, 1e-2f) << i;
    }
  }
}

TEST(Interpolation, ClampsParameter) {
  EXPECT_FLOAT_EQ(Lerp(0.f, 10.f, 2.f), 10.f);
  EXPECT_FLOAT_EQ(Lerp(0.f, 10.f, -1.f), 0.f);
  EXPECT_FLOAT_EQ(SmoothStep(0.f, 10.f, 0.5f), 5.f);
  // The curve is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, so 1.5625 out of 10.
  EXPECT_FLOAT_EQ(SmoothStep(0.f, 10.f, 0.25f), 10.f * (3 * 0.0625f - 2 * 0.015625f));
  EXPECT_FLOAT_EQ(SmoothStep(0.f, 10.f, 3.f), 10.f);
  ExpectVec(Lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f), {1, 2, 3});
}

TEST(Interpolation, RotationsTakeTheShorterArc) {
  const Quat a = Quat::Euler(0, 10, 0);
  const Quat b = Quat::Euler(0, 350, 0);
  // Negated quaternion: same rotation, other hemisphere.
  const Quat bNeg{-b.x, -b.y, -b.z, -b.w};
  // 10 and 350 degrees are 20 apart through 0; the long way round would give 180 at the middle.
  for (const Quat& target : {b, bNeg}) {
    EXPECT_NEAR(Slerp(a, target, 0.5f).eulerAngles().y, 0.f, 1e-2f);
    const float y = RotationLerp(a, target, 0.5f).eulerAngles().y;
    EXPECT_NEAR(std::fabs(DeltaAngle(y, 0.f)), 0.f, 1e-2f);
  }
  EXPECT_NEAR(Angle(Slerp(a, b, 2.f), b), 0.f, 1e-2f);
}

TEST(Rotations, LookAndFromTo) {
  ExpectVec(Quat::LookRotation(Vec3::right()) * Vec3::forward(), Vec3::right());
  ExpectVec(Quat::FromToRotation(Vec3::up(), Vec3::forward()) * Vec3::up(), Vec3::forward());
  // Opposite vectors leave the turning axis open, as their cross product is zero, so only the
  // turned vector is checked.
  ExpectVec(Quat::FromToRotation(Vec3::up(), Vec3::down()) * Vec3::up(), Vec3::down());
}

}  // namespace
