#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "support/TestGrounds.h"
#include "vehicle/MobileControls.h"
#include "vehicle/Vehicle.h"

using namespace tq;

namespace {

struct Rig {
  grounds::TestCarParts car;
  Vehicle* vehicle = nullptr;
  MobileControls* panel = nullptr;
};

// The panel is created before or after the car, so its Update runs before
// or after the car's.
Rig Make(bool panelFirst) {
  Rig r;
  grounds::MakeSplitGround("asphalt", "dirt");
  if (panelFirst) r.panel = SceneObject::Create("Controls")->AddComponent<MobileControls>();
  r.car = grounds::SpawnTestCar({-20.f, 0.5f, 0.f});
  if (!panelFirst) r.panel = SceneObject::Create("Controls")->AddComponent<MobileControls>();
  r.vehicle = r.car.vehicleObject->GetComponent<Vehicle>();
  r.panel->setCar(r.vehicle);
  return r;
}

}  // namespace

TEST(MobileControls, ButtonsReachTheCarInTheNextFrameWhicheverUpdateRunsFirst) {
  for (bool panelFirst : {true, false}) {
    Harness h;
    Rig r = Make(panelFirst);
    h.RunFrames(30);
    r.panel->PressButton("accelerate");
    r.panel->PressButton("right");
    h.RunFrames(1);
    // The car asks the panel when it takes its controls.
    EXPECT_GT(r.vehicle->speedTarget(), 0.f) << panelFirst;
    EXPECT_GT(r.vehicle->rotateTarget(), 0.f) << panelFirst;
    // A jump is carried out when the car next takes its controls, before
    // that frame's physics steps.
    const float vy = r.car.ball->GetComponent<Rigidbody>()->velocity().y;
    r.panel->PressJump();
    h.RunFrames(2);
    EXPECT_GT(r.car.ball->GetComponent<Rigidbody>()->velocity().y - vy, 5.f) << panelFirst;
  }
}

TEST(MobileControls, HeldButtonsGiveTheLaterCommandOfEachPair) {
  struct Case {
    std::initializer_list<const char*> held;
    float speed;   // in units of acceleration
    float rotate;  // in units of steering
  };
  const Case cases[] = {
      {{"accelerate", "left"}, 1.f, -1.f}, {{"left", "right"}, 0.f, 1.f}, {{"accelerate", "brake"}, -1.f, 0.f},
      {{"brake", "right"}, -1.f, 1.f},     {{"horn"}, 0.f, 0.f},  // stored, drives nothing
  };
  for (const Case& c : cases) {
    Harness h;
    Rig r = Make(false);
    h.RunFrames(30);
    for (const char* b : c.held) r.panel->PressButton(b);
    h.RunFrames(1);
    EXPECT_EQ(r.vehicle->taken().speed, c.speed * r.vehicle->acceleration);
    EXPECT_EQ(r.vehicle->taken().rotate, c.rotate * r.vehicle->steering);
    for (const char* b : c.held) EXPECT_TRUE(r.panel->controls.at(b));
  }
}

TEST(MobileControls, ResetReleaseAndHiddenPanel) {
  Harness h;
  Rig r = Make(false);
  EXPECT_EQ(r.panel->controls.size(), 4u);
  for (const auto& [name, held] : r.panel->controls) EXPECT_FALSE(held) << name;
  r.panel->ReleaseButton("brake");  // never pressed
  EXPECT_FALSE(r.panel->controls.at("brake"));
  h.RunFrames(30);

  // Hidden with a button held, shown again and reset: nothing is held.
  r.panel->PressButton("accelerate");
  h.RunFrames(1);
  r.panel->sceneObject()->SetActive(false);
  h.RunFrames(2);
  EXPECT_EQ(r.vehicle->taken().speed, 0.f);  // a hidden panel drives nothing
  r.panel->sceneObject()->SetActive(true);
  r.panel->ResetControls();
  EXPECT_EQ(r.panel->controls.size(), 4u);
  for (const auto& [name, held] : r.panel->controls) EXPECT_FALSE(held) << name;
  h.RunFrames(2);
  EXPECT_EQ(r.vehicle->taken().speed, 0.f);

  // The flags still drive the car after a reset.
  r.panel->PressButton("brake");
  h.RunFrames(1);
  EXPECT_EQ(r.vehicle->taken().speed, -r.vehicle->acceleration);
}

TEST(MobileControls, JumpButtonObeysTheCarsConditions) {
  struct Case {
    const char* material;
    bool controllable;
    bool jumps;
  };
  for (const Case& c : {Case{"asphalt", true, true}, Case{"dirt", true, false}, Case{"asphalt", false, false}}) {
    Harness h;
    grounds::MakeSplitGround(c.material, "grass");
    auto car = grounds::SpawnTestCar({-20.f, 0.5f, 0.f});
    auto* panel = SceneObject::Create("Controls")->AddComponent<MobileControls>();
    panel->setCar(car.vehicleObject->GetComponent<Vehicle>());
    h.RunFrames(30);
    car.vehicleObject->GetComponent<Vehicle>()->controllable = c.controllable;
    panel->PressJump();
    h.RunFrames(2);
    EXPECT_EQ(car.ball->GetComponent<Rigidbody>()->velocity().y > 5.f, c.jumps) << c.material;
  }
}
