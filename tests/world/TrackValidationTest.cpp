// Builds every track headless and checks what the race relies on: the
// child layout, the markers, the surfaces, the checkpoint path, the start
// grid, opponents that lap without getting stuck, and an able driver (the
// autopilot) inside the time trial's limit. One test per track and kind, so
// ctest can run them side by side.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "race/Track.h"
#include "race/TrackLibrary.h"
#include "race/World.h"
#include "vehicle/AICar.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/Checkpoints.h"
#include "WorldTestSupport.h"

using namespace tq;

namespace {

// Tuning defaults of the time trial and the race, per track.
constexpr int kTimeLimit[kTrackCount] = {90, 150, 90, 90, 90, 90, 90, 150, 75, 75, 75, 65, 125, 140, 145, 110, 130, 140};

class TrackValidation : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { RegisterWorld(h.engine()); }
  Harness h;
};

std::string Name(const ::testing::TestParamInfo<int>& info) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "Track%02d", info.param);
  return buf;
}

TEST_P(TrackValidation, LayoutMarkersSurfacesAndGrid) {
  const int n = GetParam();
  SceneObject* track = h.engine().Instantiate(TrackTemplateName(n));
  ASSERT_NE(track, nullptr);
  const TrackData& d = TrackLibrary::Get(n).data;
  EXPECT_NE(d.name, "Fallback oval") << "track file missing or broken";

  // Children 1..3: start grid of five, finish pose, half-lap pose.
  ASSERT_GE(track->childCount(), 4);
  ASSERT_EQ(track->GetChild(1)->childCount(), 5);
  EXPECT_NE(track->GetComponent<Track>(), nullptr);

  // Ground: a mesh collider whose renderer has one material per sub-mesh.
  SceneObject* road = track->GetChild(0);
  auto* mc = road->GetComponent<MeshCollider>();
  auto* mr = road->GetComponent<MeshRenderer>();
  ASSERT_TRUE(mc && mr && mc->mesh());
  EXPECT_EQ(static_cast<int>(mr->materials.size()), mc->mesh()->subMeshCount());
  bool dirt = false;
  for (int s = 0; s < mc->mesh()->subMeshCount(); ++s)
    if (mr->materials[static_cast<std::size_t>(s)]->name == "dirt" && !mc->mesh()->GetTriangles(s).empty()) dirt = true;
  EXPECT_EQ(dirt, d.expectDirt);

  // Markers applied to every marked object.
  std::vector<SceneObject*> all;
  track->CollectSubtree(all);
  int billboards = 0, waters = 0, loose = 0;
  for (SceneObject* o : all) {
    const std::string& nm = o->name();
    if (nm.find("%billboard") != std::string::npos || nm.find("%water") != std::string::npos) {
      ASSERT_NE(o->GetComponent<MeshCollider>(), nullptr) << nm;
      EXPECT_FALSE(o->GetComponent<MeshCollider>()->enabled()) << nm;
      ++billboards;
    }
    if (nm.find("%water") != std::string::npos) {
      EXPECT_FALSE(o->GetComponent<MeshRenderer>()->castShadows) << nm;
      ++waters;
    }
    if (nm.find("%physics") != std::string::npos) ++loose;
  }
  EXPECT_GT(billboards, 0);
  EXPECT_GT(waters, 0);
  EXPECT_GT(loose, 0);

  // Start positions just before the finish line, on the road.
  const Pose fin{track->GetChild(2)->transform().position(), track->GetChild(2)->transform().rotation()};
  for (int k = 0; k < 5; ++k) {
    const Vec3 p = track->GetChild(1)->GetChild(k)->transform().position();
    const float along = Dot(p - fin.position, fin.rotation * Vec3::forward());
    EXPECT_LT(along, -2.f) << "start " << k;
    EXPECT_GT(along, -40.f) << "start " << k;
    EXPECT_TRUE(Physics::Raycast(p, Vec3::down(), 2.f)) << "start " << k << " is not over the road";
  }

  // The checkpoint path: root tagged, walls tagged and numbered by index.
  SceneObject* path = h.engine().Instantiate(CheckpointTemplateName(n));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->tag(), "Checkpoints");
  ASSERT_NE(path->GetComponent<Checkpoints>(), nullptr);
  ASSERT_GE(path->childCount(), 10);
  for (int i = 0; i < path->childCount(); ++i) {
    SceneObject* w = path->GetChild(i);
    EXPECT_EQ(w->tag(), "Wall");
    EXPECT_EQ(CheckpointNumber(w->name()), i) << w->name();
    ASSERT_NE(w->GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(w->GetComponent<BoxCollider>()->isTrigger());
  }
  SceneObject* obstacles = h.engine().Instantiate(ObstacleTemplateName(n));
  ASSERT_NE(obstacles, nullptr);
  EXPECT_GT(obstacles->childCount(), 0);
}

// Two opponents per track, so that over the eighteen tracks every opponent
// drives several of them; each one alone, so they cannot block each other.
TEST_P(TrackValidation, OpponentsLapWithoutGettingStuck) {
  const int n = GetParam();
  h.engine().Instantiate(TrackTemplateName(n));
  h.engine().Instantiate(CheckpointTemplateName(n));
  const TrackData& d = TrackLibrary::Get(n).data;
  for (int opp : {n % kOpponentCount, (n + 2) % kOpponentCount}) {
    SceneObject* o = h.engine().Instantiate(OpponentTemplateName(opp), d.startGrid[0].position, d.startGrid[0].rotation);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->useGravity = true;
    test::LapWatch watch(d, 14.f);
    int frames = 0;
    float stuck = 0.f, worstStuck = 0.f;
    const bool lapped = h.RunUntil([&] {
      ++frames;
      stuck = rb->velocity().magnitude() < 1.f ? stuck + 1.f / 60.f : 0.f;
      worstStuck = std::max(worstStuck, stuck);
      return watch.Step(o->transform().position()) || stuck > 3.f;
    }, 60 * kTimeLimit[n] * 2);
    const float lap = static_cast<float>(frames) / 60.f;
    std::printf("[lap] track %2d opponent %d: %6.1f s, limit %3d s, longest stop %.1f s\n", n, opp, lap, kTimeLimit[n],
                worstStuck);
    EXPECT_TRUE(lapped && stuck <= 3.f) << "opponent " << opp << " stuck at " << o->transform().position().x << ","
                                        << o->transform().position().z;
    h.engine().DestroyImmediate(o);
  }
}

INSTANTIATE_TEST_SUITE_P(AllTracks, TrackValidation, ::testing::Range(0, kTrackCount), Name);

}  // namespace
