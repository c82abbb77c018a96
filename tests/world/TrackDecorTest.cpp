// The dressing around each track: never on the road (where it would hide a
// car or sit in the way of the chase camera), and the room look applied.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/testing/Harness.h"
#include "world/TrackDecor.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

namespace tq {
namespace {

// How far a point lies beyond the road's edge (negative: over the road).
float BeyondEdge(const TrackPath& path, const Vec3& p) {
  float best = 1e9f;
  for (const PathSample& s : path.samples()) {
    const float dx = p.x - s.centre.x, dz = p.z - s.centre.z;
    best = std::min(best, std::sqrt(dx * dx + dz * dz) - s.width * 0.5f);
  }
  return best;
}

class TrackDecorAll : public ::testing::TestWithParam<int> {};

TEST_P(TrackDecorAll, StandsOffTheRoad) {
  Harness h;
  const BuiltTrack& t = TrackLibrary::Get(GetParam());
  // Floor-level dressing (rugs, tiles) lies under the road on purpose; what
  // stands up from the floor must clear the barriers.
  for (const Mesh* m : {t.decor.furniture.get(), t.decor.clutter.get()}) {
    ASSERT_GT(m->triangleCount(), 0) << m->name;
    int over = 0;
    for (std::size_t i = 0; i < m->vertices.size(); ++i) {
      const Vec3& v = m->vertices[i];
      if (v.y <= 0.05f) continue;
      if (BeyondEdge(t.path, v) < 0.6f) ++over;
    }
    EXPECT_EQ(over, 0) << m->name << " of track " << GetParam();
  }
}

INSTANTIATE_TEST_SUITE_P(AllTracks, TrackDecorAll, ::testing::Range(0, kTrackCount),
                         [](const ::testing::TestParamInfo<int>& i) { return "Track" + std::to_string(i.param); });

TEST(TrackDecor, TrackBringsItsLookAndModelsReplaceOnlyPlainBoxes) {
  Harness h;
  RegisterWorld(h.engine());
  SceneObject* track = h.engine().Instantiate(TrackTemplateName(2));
  h.RunFrames(1);
  // The garden: its own sky and a far fog, not the default daytime look.
  const RenderSettings& rs = RenderSettings::current();
  EXPECT_GT(rs.fogStart, 200.f);
  EXPECT_LT(rs.fogStart, rs.fogEnd);
  // A modelled furniture box keeps its collider but no longer draws itself.
  int modelled = 0;
  for (const auto& child : track->GetChild(6)->children()) {
    SceneObject* o = child.get();
    auto* mr = o->GetComponent<MeshRenderer>();
    if (!mr) continue;
    if (HasFurnitureModel(o->name())) {
      EXPECT_FALSE(mr->enabled()) << o->name();
      ++modelled;
    }
  }
  EXPECT_GT(modelled, 0);
  EXPECT_FALSE(HasFurnitureModel("Toy Ball 0"));
  PlacedObject marked;
  marked.name = "Fridge 0%billboard";
  marked.place.onRoad = true;
  EXPECT_FALSE(HasDecorationModel(marked));
  marked.name = "Fridge 0";
  EXPECT_TRUE(HasDecorationModel(marked));
  marked.behaviour.kind = PropKind::Hopping;
  EXPECT_FALSE(HasDecorationModel(marked));
}

}  // namespace
}  // namespace tq
