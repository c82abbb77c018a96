// Builds every track headless and checks what the race relies on: the
// child layout, the markers, the surfaces, the checkpoint path, the start
// grid, opponents that lap without getting stuck, and an able driver (the
// autopilot) inside the time trial's limit. One test per track and kind, so
// ctest can run them side by side.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game_data/TrackRules.h"
#include "platform/math/MathUtil.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "props/PhysicsObject.h"
#include "support/WorldTestSupport.h"
#include "vehicle/AICar.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/Checkpoints.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleSurface.h"
#include "world/Track.h"
#include "world/TrackGeometry.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

// The time trial's default limit of track n.
int TimeLimit(int n) { return kTrackRules[n].timeSeconds; }

// Seconds car 0 under the autopilot needs for one lap; -1 without a lap.
// `surfaces` collects the ground materials the car found on the way.
float AutopilotLap(Harness& h, const TrackData& d, int limit, std::set<std::string>* surfaces = nullptr, int car = 0,
                   bool shortcuts = true) {
  SceneObject* root = h.engine().Instantiate(CarTemplateName(car), d.startGrid[4].position, d.startGrid[4].rotation);
  SceneObject* vehicle = root->GetChild(0);
  Autopilot::Drive(vehicle, car)->takeShortcuts = shortcuts;
  auto* sampler = vehicle->GetComponent<VehicleSurface>();
  test::LapWatch watch(d, 14.f);
  int frames = 0;
  const bool lapped = h.RunUntil(
      [&] {
        ++frames;
        if (surfaces && sampler) surfaces->insert(sampler->surfaceMaterialName);
        return watch.Step(vehicle->transform().position());
      },
      60 * limit * 2);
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

  // Ground: a mesh collider on an object whose renderer has one material
  // per sub-mesh; the collider's sub-meshes name the same materials.
  SceneObject* road = track->GetChild(0);
  auto* mc = road->GetComponent<MeshCollider>();
  auto* mr = road->GetComponent<MeshRenderer>();
  auto* mf = road->GetComponent<MeshFilter>();
  ASSERT_TRUE(mc && mr && mf && mc->mesh());
  EXPECT_EQ(static_cast<int>(mr->materials.size()), mf->mesh->subMeshCount());
  EXPECT_LE(mc->mesh()->subMeshCount(), static_cast<int>(mr->materials.size()));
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

  // The free ride's start and spawner poses, shared by all tracks, lie on
  // every track's start straight.
  for (const Pose& p : {FreeRideStartPose(), FreeRideSpawnerPose()}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(p.position + Vec3{0.f, 2.f, 0.f}, Vec3::down(), 5.f, hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Road");
  }

  // Nothing but the road (and its jumps) over the centre line and near
  // both edges (the loose crates sit a little further in).
  const TrackPath& path0 = TrackLibrary::Get(n).path;
  for (float s = 0.f; s < path0.length(); s += 4.f) {
    const PathSample ps = path0.AtDistance(s);
    for (float across : {0.f, -0.5f * ps.width + 0.3f, 0.5f * ps.width - 0.3f}) {
      const Vec3 c = ps.centre + ps.right * across;
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(c + Vec3{0.f, 60.f, 0.f}, Vec3::down(), 65.f, hit)) << "no road at " << s << " m";
      const std::string& what = hit.collider->sceneObject()->name();
      EXPECT_TRUE(what == "Road" || what.rfind("Jump", 0) == 0)
          << what << " lies on the road at " << s << " m, " << across << " m across";
    }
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
// drives several of them; they start together from the grid as in a race.
TEST_P(TrackValidation, OpponentsLapWithoutGettingStuck) {
  const int n = GetParam();
  h.engine().Instantiate(TrackTemplateName(n));
  h.engine().Instantiate(CheckpointTemplateName(n));
  const TrackData& d = TrackLibrary::Get(n).data;
  // Pace, in a lap alone at the track's own pace (the one met with the free
  // car): an easy start, a hard end. An able driver (the autopilot with the
  // free car) laps a fifth or more quicker than they do on the first track,
  // and at most a few per cent slower (or, alone on a track they lose time on in a race, quicker) on the rest; how the
  // races come out, with every car, is the balance report's to measure.
  const float able = AutopilotLap(h, d, TimeLimit(n));
  ASSERT_GT(able, 0.f);
  // Both on the grid at once, as in a race.
  struct Runner {
    int which;
    SceneObject* obj;
    Rigidbody* rb;
    test::LapWatch watch;
    float lap = -1.f, stuck = 0.f, worstStuck = 0.f;
  };
  std::vector<Runner> runners;
  const int pair[2] = {n % kOpponentCount, (n + 2) % kOpponentCount};
  for (int k = 0; k < 2; ++k) {
    const Pose& p = d.startGrid[static_cast<std::size_t>(k)];
    SceneObject* o = h.engine().Instantiate(OpponentTemplateName(pair[k]), p.position, p.rotation);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->useGravity = true;
    o->GetComponent<AICar>()->MoveSpeed *= d.opponentPace;
    runners.push_back({pair[k], o, rb, test::LapWatch(d, 14.f)});
  }
  int frames = 0;
  h.RunUntil(
      [&] {
        ++frames;
        bool all = true;
        for (Runner& r : runners) {
          if (r.lap >= 0.f) continue;
          r.stuck = r.rb->velocity().magnitude() < 1.f ? r.stuck + 1.f / 60.f : 0.f;
          r.worstStuck = std::max(r.worstStuck, r.stuck);
          if (r.watch.Step(r.obj->transform().position())) r.lap = static_cast<float>(frames) / 60.f;
          all = all && r.lap >= 0.f;
        }
        return all;
      },
      60 * TimeLimit(n) * 2);
  for (const Runner& r : runners) {
    std::printf("[lap] track %2d opponent %d: %6.1f s, able driver %5.1f s, longest stop %.1f s\n", n, r.which, r.lap,
                able, r.worstStuck);
    EXPECT_GT(r.lap, 0.f) << "opponent " << r.which << " ended at " << r.obj->transform().position().x << ","
                          << r.obj->transform().position().z;
    EXPECT_LE(r.worstStuck, 3.f) << "opponent " << r.which << " stood still";
    EXPECT_GT(r.lap, able * (n == 0 ? 1.2f : 0.95f)) << "opponent " << r.which << " is too fast";
    EXPECT_LT(r.lap, able * (n == kTrackCount - 1 ? 1.06f : 1.35f)) << "opponent " << r.which << " is too slow";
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
  const TrackData& d = TrackLibrary::Get(n).data;
  std::set<std::string> surfaces;
  const float lap = AutopilotLap(h, d, TimeLimit(n), &surfaces);
  // The car finds the firm surface, and the dirt where the track has some.
  EXPECT_TRUE(surfaces.count(d.roadMaterial));
  EXPECT_EQ(surfaces.count("dirt") == 1, d.expectDirt);
  const float share = lap / static_cast<float>(TimeLimit(n));
  std::printf("[lap] track %2d autopilot: %6.1f s, limit %3d s, %3.0f %%\n", n, lap, TimeLimit(n), share * 100.f);
  EXPECT_GE(share, 0.70f);
  EXPECT_LE(share, 0.92f);
}

// The first track whose lap offers a second line.
constexpr int kFirstTrackWithShortcuts = 6;

// Every track has a jump; from kFirstTrackWithShortcuts on every lap offers a second line
// that an able driver takes at least a second quicker than the road, on a
// strip clear of everything but the road.
TEST_P(TrackValidation, ShortcutsAreClearAndPay) {
  const int n = GetParam();
  const TrackData& d = TrackLibrary::Get(n).data;
  EXPECT_GE(d.ramps.size(), 1u);
  if (n < kFirstTrackWithShortcuts) return;
  ASSERT_GE(d.shortcuts.size(), 1u);
  h.engine().Instantiate(TrackTemplateName(n));
  h.engine().Instantiate(CheckpointTemplateName(n));
  for (const ShortcutStrip& strip : ShortcutStrips(TrackLibrary::Get(n).path, d)) {
    for (std::size_t i = 0; i + 1 < strip.line.size(); ++i) {
      const Vec3 a = strip.line[i], b = strip.line[i + 1];
      const Vec3 dir = Vec3{b.x - a.x, 0.f, b.z - a.z}.normalized(), right{dir.z, 0.f, -dir.x};
      for (float f = 0.f; f <= 1.f; f += 0.25f)
        for (float side : {0.f, -1.f, 1.f}) {
          const float across = side * (0.5f * Lerp(strip.widths[i], strip.widths[i + 1], f) - 0.4f);
          const Vec3 c = Lerp(a, b, f) + right * across;
          RaycastHit hit;
          ASSERT_TRUE(Physics::Raycast(c + Vec3{0.f, 60.f, 0.f}, Vec3::down(), 65.f, hit));
          // Loose and moving props are hazards the line may meet.
          const std::string& what = hit.collider->sceneObject()->name();
          EXPECT_TRUE(what == "Road" || what.rfind("Jump", 0) == 0 || hit.collider->attachedRigidbody())
              << what << " stands on the shortcut at " << c.x << "," << c.z;
        }
    }
  }
  const float with = AutopilotLap(h, d, TimeLimit(n)), without = AutopilotLap(h, d, TimeLimit(n), nullptr, 0, false);
  std::printf("[shortcut] track %2d car 0: %6.1f s with its shortcuts, %6.1f s without\n", n, with, without);
  ASSERT_GT(with, 0.f);
  EXPECT_LE(with, without - 1.f);
}

INSTANTIATE_TEST_SUITE_P(AllTracks, TrackValidation, ::testing::Range(0, kTrackCount), Name);

}  // namespace
