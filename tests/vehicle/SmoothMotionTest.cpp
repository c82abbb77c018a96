#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/testing/Harness.h"
#include "support/TestGrounds.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/Vehicle.h"

using namespace tq;

namespace {

// At 60 and at 144 frames a second, a real car at constant speed and the
// camera following it move on every frame, by even steps: nothing stands
// still between two physics steps and then jumps.
TEST(SmoothMotion, CarAndCameraAdvanceEvenlyEveryFrame) {
  for (double frameTime : {1.0 / 60.0, 1.0 / 144.0}) {
    Engine::Config config;
    config.frameTime = frameTime;
    Harness h(config);
    RegisterCarTemplates(h.engine());
    grounds::MakeSplitGround("road", "road", 2000.f, 100);
    SceneObject* car = h.engine().Instantiate(CarTemplateName(0), {0.f, 0.6f, -900.f}, Quat::identity());
    auto* v = car->GetChild(0)->GetComponent<Vehicle>();
    SceneObject* camera = car->GetComponentInChildren<Camera>()->sceneObject();
    h.PressKey(KeyCode::UpArrow);
    h.RunSeconds(12.0);  // at top speed by now
    for (SceneObject* drawn : {v->vehicleModel.get(), camera}) {
      std::vector<float> steps;
      float last = drawn->transform().position().z;
      for (int i = 0; i < 60; ++i) {
        h.RunFrames(1);
        const float z = drawn->transform().position().z;
        steps.push_back(z - last);
        last = z;
      }
      const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
      EXPECT_GT(*lo, 0.f) << drawn->name() << " stood still at " << 1.0 / frameTime << " Hz";
      EXPECT_LE(*hi, *lo * 1.1f) << drawn->name() << " at " << 1.0 / frameTime << " Hz";
    }
  }
}

}  // namespace
