// The garage behind the car table: built from the dressing file's pieces,
// one merged mesh per group rather than an object per tile.

#include <gtest/gtest.h>

#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "support/MenuTestUtil.h"
#include "world/DressingData.h"

using namespace tq;
using namespace tq::menutest;

namespace {

TEST(MenuGarage, BuiltFromTheDressingFileAsOneMeshPerGroup) {
  Harness h;
  MenuScene m(h);
  h.RunFrames(1);
  SceneObject* room = h.engine().Find("Room");
  ASSERT_NE(room, nullptr);
  // Every copy of every piece is there: 12 triangles a box, a 24-sided
  // prism 92.
  int expected[3] = {0, 0, 0};
  for (const RoomPiece& p : DressingData::Shipped().garage) {
    int copies = 1;
    for (const RoomPiece::Repeat& r : p.repeats) copies *= r.count;
    expected[static_cast<int>(p.group)] += copies * (p.cylinder ? 92 : 12);
  }
  ASSERT_EQ(room->childCount(), 3);
  int objects = 0;
  for (const auto& child : room->children()) {
    const Mesh& mesh = *child->GetComponent<MeshFilter>()->mesh;
    const MeshRenderer& mr = *child->GetComponent<MeshRenderer>();
    const bool glow = mr.materials.at(0)->unlit;
    const int group = glow ? 2 : mr.castShadows ? 0 : 1;
    EXPECT_EQ(mesh.triangleCount(), expected[group]) << child->name();
    EXPECT_EQ(mr.castShadows, group == 0) << child->name();
    objects += child->childCount() + 1;
  }
  EXPECT_EQ(objects, 3);
  // The floor alone was 196 tiles; the walls frame the car table.
  EXPECT_GT(expected[1], 196 * 12);
  const Bounds solid = room->GetChild(0)->GetComponent<MeshFilter>()->mesh->bounds();
  EXPECT_LT(solid.min.x, -13.f);
  EXPECT_GT(solid.max.x, 13.f);
  EXPECT_GT(solid.max.z, 15.f);
}

}  // namespace
