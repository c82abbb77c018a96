// The baked light of static geometry: a floor with a box floating over it
// and one standing on it, under a sun nearly overhead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/math/Quat.h"
#include "platform/render/LightBake.h"

namespace tq {
namespace {

class LightBakeTest : public ::testing::Test {
 protected:
  const Vec3 sun = Vec3{0.05f, -1.f, 0.03f}.normalized();
  const Vec3 floating{0.f, 1.5f, 0.f}, standing{3.f, 0.5f, 3.f};
  std::vector<LightBake::Input> inputs{
      {Mesh::Plane(10.f, 10.f, 1), Mat4::Identity(), {}},
      {Mesh::Cube(), Mat4::TRS(floating, Quat::identity(), {1.f, 1.f, 1.f}), {}},
      {Mesh::Cube(), Mat4::TRS(standing, Quat::identity(), {1.f, 1.f, 1.f}), {}},
  };

  // Every vertex of a baked mesh with its light.
  template <class F>
  static void ForFloor(const Mesh& m, F f) {
    for (std::size_t i = 0; i < m.vertices.size(); ++i) f(m.vertices[i], m.light[i]);
  }
  static float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(LightBakeTest, ShadowAndContactDarkeningLandWhereTheBoxesAre) {
  LightBake bake(inputs, sun);
  ASSERT_EQ(bake.size(), 3u);
  const Mesh& floor = *bake.mesh(0);
  ASSERT_EQ(floor.light.size(), floor.vertices.size());
  // Split where the shadows fall, not everywhere.
  EXPECT_GT(floor.triangleCount(), 2);
  EXPECT_LT(floor.triangleCount(), 600);

  int shaded = 0, underFloating = 0, contact = 0;
  ForFloor(floor, [&](const Vec3& p, const Vec2& l) {
    // The floating box's shadow falls a little off its foot print, away from the sun.
    const Vec3 shadowCentre = floating + sun * (floating.y / -sun.y);
    if (Flat(p, shadowCentre) < 0.3f) {
      ++underFloating;
      EXPECT_LT(l.x, 0.25f) << p.x << " " << p.z;
      EXPECT_FLOAT_EQ(l.y, 1.f) << "a metre up is too far to darken the floor";
    }
    if (Flat(p, floating) > 1.5f && Flat(p, standing) > 1.5f) {
      EXPECT_FLOAT_EQ(l.x, 1.f) << p.x << " " << p.z;
      EXPECT_FLOAT_EQ(l.y, 1.f) << p.x << " " << p.z;
    }
    if (std::max(std::fabs(p.x - standing.x), std::fabs(p.z - standing.z)) < 0.75f && l.y < 0.95f) ++contact;
    if (l.x < 0.5f) ++shaded;
  });
  EXPECT_GT(underFloating, 0) << "the floor was not split under the shadow";
  EXPECT_GT(contact, 0) << "no darkening where the box stands on the floor";
  EXPECT_GT(shaded, 0);

  // The boxes' tops are in full sun; what moves under the floating one is not.
  const Mesh& box = *bake.mesh(1);
  for (std::size_t i = 0; i < box.vertices.size(); ++i) {
    if (box.vertices[i].y > 0.49f) { EXPECT_FLOAT_EQ(box.light[i].x, 1.f); }
  }
  EXPECT_FLOAT_EQ(bake.SunShareAt({0.f, 0.4f, 0.f}, 0.2f), 0.f);
  EXPECT_FLOAT_EQ(bake.SunShareAt({-4.f, 0.4f, -4.f}, 0.2f), 1.f);
}

TEST_F(LightBakeTest, SameInputsBakeTheSameMeshesAndCastingCanBeSwitchedOff) {
  LightBake a(inputs, sun), b(inputs, sun);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a.mesh(i)->triangles(), b.mesh(i)->triangles());
    ASSERT_EQ(a.mesh(i)->vertices.size(), b.mesh(i)->vertices.size());
    for (std::size_t v = 0; v < a.mesh(i)->vertices.size(); ++v) {
      EXPECT_EQ(a.mesh(i)->vertices[v], b.mesh(i)->vertices[v]);
      EXPECT_EQ(a.mesh(i)->light[v].x, b.mesh(i)->light[v].x);
      EXPECT_EQ(a.mesh(i)->light[v].y, b.mesh(i)->light[v].y);
    }
  }
  // A floating box that casts nothing leaves the floor in full sun and unsplit.
  inputs[1].castsFrom = {false};
  inputs.pop_back();
  LightBake open(inputs, sun);
  EXPECT_EQ(open.mesh(0)->triangleCount(), 2);
  for (const Vec2& l : open.mesh(0)->light) EXPECT_FLOAT_EQ(l.x, 1.f);
}

}  // namespace
}  // namespace tq
