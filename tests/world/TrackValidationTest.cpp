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
#include "props/PhysicsObject.h"
#include "race/Track.h"
#include "race/TrackLibrary.h"
#include "race/World.h"
#include "vehicle/AICar.h"
#include "vehicle/Autopilot.h"
#include "vehicle/Vehicle.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/Checkpoints.h"
#include "WorldTestSupport.h"

using namespace tq;

namespace {

// Tuning defaults of the time trial and the race, per track.
constexpr int kTimeLimit[kTrackCount] = {90, 150, 90, 90, 90, 90, 90, 150, 75, 75, 75, 65, 125, 140, 145, 110, 130, 140};

// Seconds car 0 under the autopilot needs for one lap; -1 without a lap.
float AutopilotLap(Harness& h, const TrackData& d, int limit, int car = 0) {
  SceneObject* root = h.engine().Instantiate(CarTemplateName(car), d.startGrid[4].position, d.startGrid[4].rotation);
  SceneObject* vehicle = root->GetChild(0);
  vehicle->AddComponent<Autopilot>();
  test::LapWatch watch(d, 14.f);
  int frames = 0;
  const bool lapped = h.RunUntil([&] {
    ++frames;
    return watch.Step(vehicle->transform().position());
  }, 60 * limit * 2);
  if (!lapped)
    ADD_FAILURE() << "no lap; car at " << vehicle->transform().position().x << "," << vehicle->transform().position().z;
  h.engine().DestroyImmediate(root);
  return lapped ? static_cast<float>(frames) / 60.f : -1.f;
}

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
    if (nm.find("%physics") != std::string::npos) {
      EXPECT_NE(o->GetComponent<PhysicsObject>(), nullptr) << nm;
      ++loose;
    }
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

  // Nothing but the road (and its jumps) over the centre line.
  const TrackPath& path0 = TrackLibrary::Get(n).path;
  for (float s = 0.f; s < path0.length(); s += 8.f) {
    const Vec3 c = path0.AtDistance(s).centre;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c + Vec3{0.f, 40.f, 0.f}, Vec3::down(), 45.f, hit)) << "no road at " << s << " m";
    const std::string& what = hit.collider->sceneObject()->name();
    EXPECT_TRUE(what == "Road" || what.rfind("Jump", 0) == 0) << what << " lies on the road at " << s << " m";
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
  // Pace: an able driver (the autopilot) beats them; one a third slower
  // does not.
  const float able = AutopilotLap(h, d, kTimeLimit[n]);
  ASSERT_GT(able, 0.f);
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
    std::printf("[lap] track %2d opponent %d: %6.1f s, able driver %5.1f s, longest stop %.1f s\n", n, opp, lap, able,
                worstStuck);
    EXPECT_GT(lap, able * 1.03f) << "opponent " << opp << " is too fast";
    EXPECT_LT(lap, able * 1.33f) << "opponent " << opp << " is too slow";
    EXPECT_TRUE(lapped && stuck <= 3.f) << "opponent " << opp << " stuck at " << o->transform().position().x << ","
                                        << o->transform().position().z;
    h.engine().DestroyImmediate(o);
  }
}

// The time trial as an able driver runs it: car 0 with the autopilot, the
// track's obstacles in place, one lap against the clock.
TEST_P(TrackValidation, AutopilotLapsWithinTheTimeLimit) {
  const int n = GetParam();
  h.engine().Instantiate(TrackTemplateName(n));
  h.engine().Instantiate(ObstacleTemplateName(n));
  // The autopilot follows the race's checkpoint path.
  h.engine().Instantiate(CheckpointTemplateName(n));
  const float lap = AutopilotLap(h, TrackLibrary::Get(n).data, kTimeLimit[n]);
  const float share = lap / static_cast<float>(kTimeLimit[n]);
  std::printf("[lap] track %2d autopilot: %6.1f s, limit %3d s, %3.0f %%\n", n, lap, kTimeLimit[n], share * 100.f);
  EXPECT_GE(share, 0.55f);
  EXPECT_LE(share, 0.85f);
}

INSTANTIATE_TEST_SUITE_P(AllTracks, TrackValidation, ::testing::Range(0, kTrackCount), Name);

}  // namespace
