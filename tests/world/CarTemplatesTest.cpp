#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/testing/Harness.h"
#include "support/WorldTestSupport.h"
#include "vehicle/AICar.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleSurface.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

class CarTemplates : public ::testing::Test {
 protected:
  void SetUp() override { RegisterWorld(h.engine()); }
  Harness h;
};

TEST_F(CarTemplates, PlayerCarsFollowTheVehicleLayout) {
  std::set<std::tuple<float, float, float, float>> handlings;
  int twoWheelers = 0;
  for (int c = 0; c < kCarCount; ++c) {
    SceneObject* car = h.engine().Instantiate(CarTemplateName(c));
    ASSERT_NE(car, nullptr);
    SceneObject* vo = car->GetChild(0);
    auto* v = vo->GetComponent<Vehicle>();
    ASSERT_NE(v, nullptr) << c;
    EXPECT_NE(vo->GetComponent<VehicleSurface>(), nullptr);
    auto* cam = vo->GetComponent<VehicleCamera>();
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(cam->rig.get());
    EXPECT_NE(cam->rig->GetChild(0)->GetComponent<Camera>(), nullptr);
    ASSERT_TRUE(v->vehicleModel.get() && v->sphere.get());
    EXPECT_TRUE(v->vehicleModel->IsChildOf(vo));
    EXPECT_FALSE(v->sphere->sceneObject()->IsChildOf(vo)) << "the ball must not ride under the vehicle object";
    EXPECT_NE(v->body(), nullptr);
    EXPECT_NE(v->smoke(), nullptr);
    EXPECT_EQ(v->container(), v->vehicleModel->GetChild(0));
    EXPECT_EQ(v->accelerate, KeyCode::UpArrow);
    EXPECT_EQ(v->brake, KeyCode::DownArrow);
    EXPECT_EQ(v->steerLeft, KeyCode::LeftArrow);
    EXPECT_EQ(v->steerRight, KeyCode::RightArrow);
    EXPECT_EQ(v->jump, KeyCode::Space);
    for (Collider* col : car->GetComponentsInChildren<Collider>()) EXPECT_EQ(col->sceneObject()->tag(), "Player");
    handlings.insert({v->acceleration, v->steering, v->drift, v->jumpForce});
    if (v->motorcycleTilt) ++twoWheelers;
    h.engine().DestroyImmediate(car);
  }
  EXPECT_EQ(handlings.size(), static_cast<std::size_t>(kCarCount));
  EXPECT_EQ(twoWheelers, 1);
}

TEST_F(CarTemplates, OpponentsCarryTheirOwnTagAndStartWithGravityOff) {
  std::set<std::string> tags;
  for (int o = 0; o < kOpponentCount; ++o) {
    SceneObject* opp = h.engine().Instantiate(OpponentTemplateName(o));
    ASSERT_NE(opp, nullptr);
    auto* rb = opp->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_NE(opp->GetComponent<Collider>(), nullptr);
    EXPECT_NE(opp->GetComponent<AICar>(), nullptr);
    EXPECT_NE(opp->tag(), "Player");
    EXPECT_NE(opp->tag(), "Untagged");
    tags.insert(opp->tag());
  }
  EXPECT_EQ(tags.size(), static_cast<std::size_t>(kOpponentCount));
}

// Both key sets drive: arrows through Vehicle, W/A/S/D through the control
// operations; space jumps.
TEST_F(CarTemplates, ArrowsAndWasdDriveSpaceJumps) {
  h.engine().Instantiate(TrackTemplateName(0));
  const TrackData& d = TrackLibrary::Get(0).data;
  for (KeyCode k : {KeyCode::UpArrow, KeyCode::W}) {
    SceneObject* car = h.engine().Instantiate(CarTemplateName(0), d.startGrid[4].position, d.startGrid[4].rotation);
    auto* v = car->GetChild(0)->GetComponent<Vehicle>();
    h.RunSeconds(0.5);  // settle on the road
    const Vec3 start = v->sphere->position();
    h.PressKey(k);
    h.RunSeconds(1.5);
    h.ReleaseKey(k);
    const Vec3 moved = v->sphere->position() - start;
    EXPECT_GT(Dot(moved, d.startGrid[4].rotation * Vec3::forward()), 5.f) << KeyName(k);
    h.engine().DestroyImmediate(car);
  }
  SceneObject* car = h.engine().Instantiate(CarTemplateName(0), d.startGrid[4].position, d.startGrid[4].rotation);
  auto* v = car->GetChild(0)->GetComponent<Vehicle>();
  h.RunSeconds(0.5);
  const float y0 = v->sphere->position().y;
  h.TapKey(KeyCode::Space);
  float top = y0;
  for (int i = 0; i < 30; ++i) {
    h.RunFrames(1);
    top = std::max(top, v->sphere->position().y);
  }
  EXPECT_GT(top, y0 + 1.f);
}

// Each car, driven well, laps the first track inside its time trial limit.
TEST_F(CarTemplates, EveryCarLapsTheFirstTrack) {
  h.engine().Instantiate(TrackTemplateName(0));
  h.engine().Instantiate(CheckpointTemplateName(0));
  const TrackData& d = TrackLibrary::Get(0).data;
  for (int c = 0; c < kCarCount; ++c) {
    SceneObject* car = h.engine().Instantiate(CarTemplateName(c), d.startGrid[4].position, d.startGrid[4].rotation);
    SceneObject* vo = car->GetChild(0);
    vo->AddComponent<Autopilot>();
    test::LapWatch watch(d, 14.f);
    int frames = 0;
    const bool lapped = h.RunUntil(
        [&] {
          ++frames;
          return watch.Step(vo->transform().position());
        },
        60 * 90);
    std::printf("[lap] track  0 car %d: %5.1f s\n", c, frames / 60.0);
    EXPECT_TRUE(lapped) << "car " << c;
    h.engine().DestroyImmediate(car);
  }
}

}  // namespace
