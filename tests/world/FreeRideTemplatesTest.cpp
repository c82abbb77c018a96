/*
 * Instantiates the free-ride path, ramps and spawn point and checks that they fit the track in the
 * scene, or the first track when there is none. The track has to be instantiated before the
 * free-ride templates, because they take their shape from it.
 */
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "vehicle/AICar.h"
#include "vehicle/CarTemplates.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

// The ray starts 2 m above the point and is 5 m long, so it finds ground down to 3 m below.
// Without a hit the name is empty and cannot match "Road".
std::string GroundUnder(const Vec3& p) {
  RaycastHit hit;
  if (!Physics::Raycast(p + Vec3{0.f, 2.f, 0.f}, Vec3::down(), 5.f, hit)) return "";
  return hit.collider->sceneObject()->name();
}

// One free-ride path, ramp set and pose serve every track: they follow the
// track in the scene.
TEST(FreeRideTemplates, FollowTheTrackInTheScene) {
  for (int n : {0, 9, 17}) {
    // A new harness for each track keeps the previous track out of the scene that the templates
    // look at.
    Harness h;
    RegisterWorld(h.engine());
    h.engine().Instantiate(TrackTemplateName(n));
    SceneObject* path = h.engine().Instantiate(kFreeRideCheckpoints);
    SceneObject* ramps = h.engine().Instantiate(kFreeRideRamps);
    SceneObject* spawner = h.engine().Instantiate(kFreeRideSpawnPoint);
    ASSERT_TRUE(path && ramps && spawner);
    EXPECT_EQ(path->tag(), "Checkpoints");
    EXPECT_EQ(path->childCount(), static_cast<int>(TrackLibrary::Get(n).data.checkpoints.size()));
    EXPECT_GT(ramps->childCount(), 0);
    EXPECT_EQ(GroundUnder(FreeRideStartPose().position), "Road") << n;
    EXPECT_EQ(GroundUnder(spawner->transform().position()), "Road") << n;

    // A car spawned there drives off along the path.
    SceneObject* o = h.engine().Instantiate(OpponentTemplateName(n % kOpponentCount), spawner->transform().position(),
                                            spawner->transform().localRotation());
    // Opponent templates start with gravity off, so it is switched on here to let the car drive.
    o->GetComponent<Rigidbody>()->useGravity = true;
    h.RunSeconds(20.0);
    EXPECT_GE(o->GetComponent<AICar>()->ai.idx, 8) << n;
  }
}

TEST(FreeRideTemplates, WithoutATrackTheyUseTheFirstOne) {
  Harness h;
  RegisterWorld(h.engine());
  SceneObject* path = h.engine().Instantiate(kFreeRideCheckpoints);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->childCount(), static_cast<int>(TrackLibrary::Get(0).data.checkpoints.size()));
}

}  // namespace
