/*
 * Puts a test car on generated ground and checks how input becomes motion, from command to
 * smoothed target to the velocity of the ball. A key, pad, on-screen button or Control call sets a
 * command, a frame takes it, the smoothed drive and steering follow, and the physics steps push
 * the ball. Tests on the fixture call Build first, because its component pointers are null until
 * then. Tests that run a table of cases make a new Harness for each, so no key, speed or ground
 * carries over. Frames last 1/60 s unless a test sets otherwise, while physics steps last 0.02 s,
 * so the frame counts matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/math/MathUtil.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "support/TestGrounds.h"
#include "vehicle/MobileControls.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleSurface.h"

using namespace tq;

namespace {

// A car on a flat mesh ground whose left half (x < 0) and right half carry
// the two given material names.
class VehicleFixture : public ::testing::Test {
 protected:
  // The ground is made before the car so that there is something to land on, and the settling
  // frames let the ball come to rest. A test that needs the car still falling passes a high
  // position and only a couple of frames.
  void Build(const std::string& left = "asphalt", const std::string& right = "dirt", Vec3 at = {-20.f, 0.5f, 0.f},
             int settleFrames = 30) {
    grounds::MakeSplitGround(left, right);
    car = grounds::SpawnTestCar(at);
    vehicle = car.vehicleObject->GetComponent<Vehicle>();
    surface = car.vehicleObject->GetComponent<VehicleSurface>();
    ball = car.ball->GetComponent<Rigidbody>();
    h.RunFrames(settleFrames);
  }
  float Yaw() const { return car.vehicleObject->transform().eulerAngles().y; }
  // Holds the key for `frames` frames, then lets go.
  void Hold(KeyCode k, int frames) {
    h.PressKey(k);
    h.RunFrames(frames);
    h.ReleaseKey(k);
  }

  // Declared first, so it is destroyed last, after the car parts and pointers that refer to
  // objects in its world.
  Harness h;
  grounds::TestCarParts car;
  Vehicle* vehicle = nullptr;
  VehicleSurface* surface = nullptr;
  Rigidbody* ball = nullptr;
};

}  // namespace

TEST_F(VehicleFixture, AcceleratesBrakesAndReversesWithBrakeWinning) {
  Build();
  EXPECT_TRUE(vehicle->onGround());
  EXPECT_TRUE(vehicle->nearGround());
  Hold(KeyCode::UpArrow, 60);
  EXPECT_NEAR(vehicle->speedTarget(), 30.f, 0.5f);
  EXPECT_GT(ball->velocity().z, 8.f);
  // Kept so that the braking check compares against the speed actually reached, not a fixed
  // figure.
  const float forward = ball->velocity().z;
  // Both keys: brake wins, the car slows and then reverses.
  h.PressKey(KeyCode::UpArrow);
  h.PressKey(KeyCode::DownArrow);
  h.RunFrames(30);
  // The command as the frame took it, before smoothing, so it is exactly -30 at once, while the
  // ball's velocity needs the further 120 frames to turn negative.
  EXPECT_EQ(vehicle->taken().speed, -30.f);
  EXPECT_LT(ball->velocity().z, forward);
  h.RunFrames(120);
  EXPECT_LT(ball->velocity().z, -4.f);
}

TEST_F(VehicleFixture, SteersRightWithBothKeysAndTurnsStandingStill) {
  Build();
  const float yaw0 = Yaw();
  h.PressKey(KeyCode::LeftArrow);
  h.PressKey(KeyCode::RightArrow);
  h.RunFrames(60);
  EXPECT_GT(vehicle->rotateTarget(), 50.f);
  EXPECT_LT(ball->velocity().magnitude(), 0.5f);  // no drive: still standing
  // The signed shortest angle, positive to the right, so a turn across the 0/360 wrap still reads
  // as its true size.
  const float turned = DeltaAngle(yaw0, Yaw());
  EXPECT_GT(turned, 20.f);  // to the right
  // The model follows the heading.
  EXPECT_NEAR(DeltaAngle(vehicle->vehicleModel->transform().eulerAngles().y, Yaw()), 0.f, 3.f);
}

TEST_F(VehicleFixture, SmoothedInputsDecayAlongTheirCurves) {
  Build();
  Hold(KeyCode::UpArrow, 90);
  // One frame of steering is enough to leave a non-zero value to decay; the drive key is already
  // up by then.
  Hold(KeyCode::RightArrow, 1);
  const float dt = 1.f / 60.f;
  // The starting values are read once. After that the loop advances its own copies and never reads
  // them back from the vehicle, so a wrong rate adds up over the five frames instead of being
  // hidden.
  float s = vehicle->speedTarget();
  float r = vehicle->rotateTarget();
  for (int i = 0; i < 5; ++i) {
    h.RunFrames(1);
    // The keys were taken in the frames they were held: nothing is left over.
    const float sTarget = 0.f;
    const float rTarget = 0.f;
    s = SmoothStep(s, sTarget, dt * 12.f);
    // At 1/60 s the factor is 4/60, so steering keeps 14/15 of its value each frame: 60 would
    // become 56, then about 52.3.
    r = Lerp(r, rTarget, dt * 4.f);
    EXPECT_NEAR(vehicle->speedTarget(), s, 1e-3f);
    EXPECT_NEAR(vehicle->rotateTarget(), r, 1e-3f);
  }
}

TEST(VehicleCases, JumpNeedsControlAbilityAndGroundAndNoDirt) {
  struct Case {
    const char* material;
    bool controllable;
    float spawnHeight;  // above the ball's resting height
    bool jumps;
  };
  // Only the whole, case-sensitive name "dirt" forbids the jump, with or without the " (Instance)"
  // suffix; "Dirt" and "dirty" do not count as dirt.
  const Case cases[] = {
      {"asphalt", true, 0.f, true},  {"dirt", true, 0.f, false}, {"dirt (Instance)", true, 0.f, false},
      {"Dirt", true, 0.f, true},     {"dirty", true, 0.f, true}, {"asphalt", false, 0.f, false},
      {"asphalt", true, 6.f, false},  // long ground ray misses
  };
  for (const Case& c : cases) {
    Harness local;
    grounds::MakeSplitGround(c.material, "grass");
    auto parts = grounds::SpawnTestCar({-20.f, 0.5f + c.spawnHeight, 0.f});
    auto* v = parts.vehicleObject->GetComponent<Vehicle>();
    auto* rb = parts.ball->GetComponent<Rigidbody>();
    // The raised car gets just two frames so that it is still high up when Space is tapped; the
    // others need time to settle.
    local.RunFrames(c.spawnHeight > 0.f ? 2 : 30);
    v->controllable = c.controllable;
    // A falling car already has downward speed, so the jump is judged by the change in vertical
    // velocity, not by its value.
    const float vy0 = rb->velocity().y;
    local.TapKey(KeyCode::Space);
    local.RunFrames(2);
    const bool jumped = rb->velocity().y - vy0 > 5.f;
    EXPECT_EQ(jumped, c.jumps) << c.material << " controllable=" << c.controllable << " h=" << c.spawnHeight;
    if (c.spawnHeight == 0.f) {
      std::string name = c.material;
      // The suffix is 11 characters long with its leading space, so "dirt (Instance)" shrinks from
      // 15 characters to "dirt".
      if (name.ends_with(" (Instance)")) name.resize(name.size() - 11);
      EXPECT_EQ(parts.vehicleObject->GetComponent<VehicleSurface>()->surfaceMaterialName, name);
    }
  }
}

TEST_F(VehicleFixture, KeepsDirtOnABoxRampAndAfterLeavingTheGround) {
  Build("asphalt", "dirt", {20.f, 0.5f, 0.f});
  EXPECT_EQ(surface->surfaceMaterialName, "dirt");
  EXPECT_FALSE(vehicle->jumpAbility);
  // A low wedge rising from the dirt ahead.
  SceneObject* ramp = grounds::MakeBoxRamp({20.f, -0.3f, 22.f}, {8.f, 1.f, 12.f}, -8.f);
  h.PressKey(KeyCode::UpArrow);
  RaycastHit hit;
  const bool onRamp = h.RunUntil(
      [&] {
        // The ray must hit the ramp object itself; a hit on the ground beside it would not show
        // that the car had climbed on.
        return Physics::Raycast(car.vehicleObject->transform().position(), Vec3::down(), 1.25f, hit) &&
               hit.collider->sceneObject() == ramp;
      },
      400);
  ASSERT_TRUE(onRamp);
  // A few more frames let the surface lookup run while the box is underneath, which must not
  // replace the remembered name.
  h.RunFrames(3);
  EXPECT_EQ(surface->surfaceMaterialName, "dirt");
  EXPECT_FALSE(vehicle->jumpAbility);
  // Off the top of the ramp and into the air: still dirt.
  h.RunUntil([&] { return !vehicle->nearGround(); }, 200);
  EXPECT_EQ(surface->surfaceMaterialName, "dirt");
}

TEST_F(VehicleFixture, InTheAirDrivesWithATenthAndExtraGravity) {
  // From 60 m, at nearly 20 m/s² downwards, the car falls only about 23 m in the 92 frames of this
  // test, so it never nears the ground.
  Build("asphalt", "dirt", {-20.f, 60.f, 0.f}, 2);
  // With drag left on, the velocity changes below would not equal acceleration times time.
  ball->drag = 0.f;
  h.PressKey(KeyCode::UpArrow);
  h.RunFrames(60);  // the smoothed drive is full by now
  ASSERT_FALSE(vehicle->nearGround());
  const Vec3 v0 = ball->velocity();
  h.RunFrames(30);  // 0.5 s = 25 steps
  const Vec3 dv = ball->velocity() - v0;
  // The full drive of 30 cut to a tenth gives 3 m/s², hence 1.5 m/s in half a second. One physics
  // step more or less shifts this by 0.06, which the tolerance rejects.
  EXPECT_NEAR(dv.z, 0.5f * 30.f / 10.f, 0.05f);
  EXPECT_NEAR(dv.y, -0.5f * (9.81f + 10.f), 0.05f);
}

TEST(VehicleCases, SmokeAndTrailsOnlyWhenSlidingFastOnTheGround) {
  struct Case {
    const char* what;
    Vec3 velocity;
    bool alwaysSmoke;
    bool inAir;
    bool smokes;
  };
  // Sliding is judged by speed and by the angle between velocity and heading: 20 m/s backwards
  // smokes, 6 m/s sideways does not. alwaysSmoke lifts the need for an angle.
  const Case cases[] = {
      {"straight fast", {0.f, 0.f, 20.f}, false, false, false},
      {"straight fast, always smoke", {0.f, 0.f, 20.f}, true, false, true},
      {"sideways fast", {20.f, 0.f, 2.f}, false, false, true},
      {"sideways slow", {6.f, 0.f, 0.f}, false, false, false},
      {"reversing fast", {0.f, 0.f, -20.f}, false, false, true},
      {"sideways fast in the air", {20.f, 0.f, 2.f}, false, true, false},
  };
  for (const Case& c : cases) {
    Harness local;
    grounds::MakeSplitGround("asphalt", "dirt", 400.f, 20);
    auto parts = grounds::SpawnTestCar({-100.f, c.inAir ? 30.f : 0.5f, 0.f});
    auto* v = parts.vehicleObject->GetComponent<Vehicle>();
    auto* rb = parts.ball->GetComponent<Rigidbody>();
    v->alwaysSmoke = c.alwaysSmoke;
    local.RunFrames(c.inAir ? 2 : 30);
    rb->setVelocity(c.velocity);
    // Two frames span 0.033 s, so at least one physics step runs with the new velocity before the
    // effects are read.
    local.RunFrames(2);
    EXPECT_EQ(v->smoke()->emission, c.smokes) << c.what;
    EXPECT_EQ(v->trailLeft()->emitting, c.smokes) << c.what;
    EXPECT_EQ(v->trailRight()->emitting, c.smokes) << c.what;
  }
}

TEST_F(VehicleFixture, RestBrakeBelowFourWithoutAnyDriveInput) {
  Build();
  auto* panel = SceneObject::Create("Controls")->AddComponent<MobileControls>();
  panel->setCar(vehicle);
  // Rolling slowly with no input: pulled to a stop.
  ball->setVelocity({0.f, 0.f, 3.f});
  h.RunFrames(60);
  EXPECT_LT(ball->velocity().magnitude(), 0.5f);
  // The on-screen accelerate button holds the brake off as the drive key
  // does: the car gets going as soon (its command folds in a frame later).
  auto framesTo4 = [&](auto press, auto release) {
    // SetPosition stops the ball but keeps the smoothed drive, so without the wait the second run
    // would start with drive left from the first.
    vehicle->SetPosition({-20.f, 0.5f, 0.f}, Quat{});
    h.RunFrames(60);  // the smoothed drive falls back to zero
    press();
    int n = 0;
    // The cap ends the loop if the car never gets going; a result of 300 then means failure, which
    // the check on withKey rules out.
    while (ball->velocity().magnitude() < 4.f && n < 300) {
      h.RunFrames(1);
      ++n;
    }
    release();
    return n;
  };
  const int withButton =
      framesTo4([&] { panel->PressButton("accelerate"); }, [&] { panel->ReleaseButton("accelerate"); });
  const int withKey = framesTo4([&] { h.PressKey(KeyCode::UpArrow); }, [&] { h.ReleaseKey(KeyCode::UpArrow); });
  EXPECT_LT(withKey, 300);
  EXPECT_LE(withButton, withKey + 3);
}

TEST_F(VehicleFixture, NotControllableIgnoresInputWhileSmoothedValuesDecay) {
  Build();
  Hold(KeyCode::UpArrow, 60);
  h.PressKey(KeyCode::RightArrow);
  h.RunFrames(20);
  vehicle->controllable = false;
  const float s0 = vehicle->speedTarget();
  const float r0 = vehicle->rotateTarget();
  // Both keys are now held and the Control calls are made as well, so neither route may set a
  // command while control is off.
  h.PressKey(KeyCode::UpArrow);
  for (int i = 0; i < 30; ++i) {
    vehicle->ControlAccelerate();
    vehicle->ControlSteer(1);
    vehicle->ControlJump();
    h.RunFrames(1);
    EXPECT_EQ(vehicle->speed(), 0.f);
    EXPECT_EQ(vehicle->rotate(), 0.f);
  }
  EXPECT_LT(vehicle->speedTarget(), s0 * 0.1f);
  // Steering keeps 14/15 a frame, so 30 frames leave about 0.13 of it, under the 0.2 allowed.
  EXPECT_LT(vehicle->rotateTarget(), r0 * 0.2f);
  EXPECT_LT(ball->velocity().y, 1.f);            // no jump
  EXPECT_GT(ball->velocity().magnitude(), 1.f);  // still rolling
  h.ReleaseKey(KeyCode::UpArrow);
  h.ReleaseKey(KeyCode::RightArrow);
}

TEST(VehicleCases, GripDampsSidewaysVelocityByDrift) {
  struct Case {
    float drift;
    float keep;  // fraction of sideways velocity kept by the grip step alone
  };
  float after[2] = {};
  const Case cases[] = {{1.f, 1.f}, {0.f, 0.9f}};
  for (int i = 0; i < 2; ++i) {
    Harness local;
    grounds::MakeSplitGround("asphalt", "dirt");
    auto parts = grounds::SpawnTestCar({-20.f, 0.5f, 0.f});
    auto* v = parts.vehicleObject->GetComponent<Vehicle>();
    auto* rb = parts.ball->GetComponent<Rigidbody>();
    v->drift = cases[i].drift;
    local.RunFrames(30);
    rb->setVelocity({10.f, 0.f, 0.f});
    // A frame may contain no physics step, so this stops at the first one that slowed the ball.
    // Counting a second step would turn the expected ratio of 0.9 into 0.81.
    local.RunUntil([&] { return rb->velocity().x < 9.999f; }, 3);
    after[i] = rb->velocity().x;
  }
  // Same world otherwise, so the ratio isolates the grip factor.
  EXPECT_NEAR(after[1] / after[0], 0.9f, 0.01f);
}

TEST_F(VehicleFixture, SetPositionStopsAndPlacesButKeepsTheLean) {
  Build();
  Hold(KeyCode::UpArrow, 40);
  h.PressKey(KeyCode::LeftArrow);
  h.RunFrames(10);
  const float s = vehicle->speedTarget();
  const float r = vehicle->rotateTarget();
  const Quat bodyLean = vehicle->body()->transform().localRotation();
  // The checks below follow with no frame in between, so they see only what the call itself did
  // and can compare exactly.
  vehicle->SetPosition({-30.f, 0.5f, 5.f}, Quat::Euler(0.f, 90.f, 0.f));
  EXPECT_EQ(ball->velocity(), Vec3::zero());
  EXPECT_EQ(ball->position(), (Vec3{-30.f, 0.5f, 5.f}));
  EXPECT_EQ(car.vehicleObject->transform().position(), (Vec3{-30.f, 0.5f, 5.f}));
  EXPECT_NEAR(Yaw(), 90.f, 1e-3f);
  EXPECT_EQ(vehicle->speed(), 0.f);
  EXPECT_EQ(vehicle->rotate(), 0.f);
  EXPECT_EQ(vehicle->speedTarget(), s);
  EXPECT_EQ(vehicle->rotateTarget(), r);
  EXPECT_EQ(vehicle->body()->transform().localRotation(), bodyLean);
  h.ReleaseKey(KeyCode::LeftArrow);
}

TEST(VehicleTemplate, MissingPartsAreLoggedAndTheCarStaysPut) {
  Harness h;
  SceneObject* o = SceneObject::Create("bare");
  auto* v = o->AddComponent<Vehicle>();
  h.RunFrames(3);
  // With no ball or body attached, these calls have to return without using them; the log then
  // names what is missing.
  v->ControlAccelerate();
  v->ControlJump();
  h.RunFrames(3);
  EXPECT_TRUE(h.log().Contains("cannot drive"));
  EXPECT_TRUE(h.log().Contains("\"body\""));
}

TEST(VehicleSurfaceCases, MaterialOfTheSubMeshUnderTheCar) {
  struct Case {
    const char* what;
    std::vector<std::string> materials;  // of the split ground's renderer
    float x;
    std::string expected;
  };
  const Case cases[] = {
      {"left half", {"asphalt", "dirt"}, -20.f, "asphalt"},
      {"right half", {"asphalt", "dirt"}, 20.f, "dirt"},
      {"fewer materials: the last covers the rest", {"dirt"}, 20.f, "dirt"},
      {"no material: nothing identified", {}, 20.f, ""},
  };
  for (const Case& c : cases) {
    Harness h;
    SceneObject* g = grounds::MakeSplitGround("x", "y");
    // A reference to the renderer's own list, so the edits change the ground itself. The names "x"
    // and "y" are never expected, so a stale lookup would fail.
    auto& mats = g->GetComponent<MeshRenderer>()->materials;
    mats.clear();
    for (const auto& m : c.materials) mats.push_back(Material::Make(m, Color::White()));
    auto car = grounds::SpawnTestCar({c.x, 0.5f, 0.f});
    h.RunFrames(5);
    auto* s = car.vehicleObject->GetComponent<VehicleSurface>();
    EXPECT_EQ(s->surfaceMaterialName, c.expected) << c.what;
    EXPECT_EQ(car.vehicleObject->GetComponent<Vehicle>()->jumpAbility, c.expected != "dirt") << c.what;
  }
  // A one-sub-mesh slope always gives its first material.
  Harness h;
  grounds::MakeSlope(-10.f, {0.f, 0.f, 0.f});
  auto car = grounds::SpawnTestCar({0.f, 1.f, 0.f});
  h.RunFrames(30);
  EXPECT_EQ(car.vehicleObject->GetComponent<VehicleSurface>()->surfaceMaterialName, "grass");
}

TEST(VehicleCases, SteeringInTheAirOnlyWithSteerInAir) {
  for (bool steerInAir : {true, false}) {
    Harness h;
    grounds::MakeSplitGround("asphalt", "dirt");
    auto car = grounds::SpawnTestCar({-20.f, 40.f, 0.f});
    auto* v = car.vehicleObject->GetComponent<Vehicle>();
    v->steerInAir = steerInAir;
    h.RunFrames(2);
    ASSERT_FALSE(v->nearGround());
    h.PressKey(KeyCode::RightArrow);
    h.RunFrames(1);
    // taken() shows what the last frame consumed, while rotate() below shows the command still
    // waiting. With steerInAir off, the call itself is refused, before any frame runs.
    EXPECT_EQ(v->taken().rotate, steerInAir ? v->steering : 0.f);
    v->ControlSteer(-1);
    EXPECT_EQ(v->rotate(), steerInAir ? -v->steering : 0.f);
    h.RunFrames(10);
    EXPECT_EQ(v->rotateTarget() > 10.f, steerInAir);
    h.ReleaseKey(KeyCode::RightArrow);
  }
}

// Every source reaches the wheels by the one path, in the frame it is
// pressed: the frame's physics step already pushes the car.
TEST(VehicleCases, EveryInputDrivesThePhysicsStepOfTheFrameItIsPressedIn) {
  struct Case {
    const char* name;
    // Takes the harness and panel as arguments because both are created anew for each case, after
    // this table is built.
    std::function<void(Harness&, MobileControls&)> press;
  };
  const Case cases[] = {
      {"first key", [](Harness& h, MobileControls&) { h.PressKey(KeyCode::UpArrow); }},
      {"second key", [](Harness& h, MobileControls&) { h.PressKey(KeyCode::W); }},
      {"pad trigger",
       [](Harness& h, MobileControls&) { h.engine().input().QueuePadAxis(0, PadAxis::RightTrigger, 1.f); }},
      {"on-screen button", [](Harness&, MobileControls& panel) { panel.PressButton("accelerate"); }},
  };
  for (const Case& c : cases) {
    Engine::Config config;
    // At the usual 1/60 s some frames hold no physics step, and a prompt input could then look
    // late.
    config.frameTime = config.fixedStep;  // one physics step in every frame
    Harness h(config);
    h.engine().input().QueuePadConnected(0, "Test pad", false);
    grounds::MakeSplitGround("asphalt", "dirt");
    auto car = grounds::SpawnTestCar({-20.f, 0.5f, 0.f});
    auto* panel = SceneObject::Create("Controls")->AddComponent<MobileControls>();
    panel->setCar(car.vehicleObject->GetComponent<Vehicle>());
    h.RunFrames(40);
    auto* ball = car.ball->GetComponent<Rigidbody>();
    const float before = ball->velocity().z;
    c.press(h, *panel);
    h.RunFrames(1);
    EXPECT_GT(ball->velocity().z - before, 0.02f) << c.name << ": the car answered a frame late";
  }
}
