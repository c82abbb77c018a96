/*
 * Drives a templated car with simulated keys over one long stretch of road and checks the effects
 * that go with its motion: field of view, streaks, landing dust and engine sound. The fixture
 * gives each test a new harness and a car that has come to rest, so values read first serve as the
 * standing baseline. Tests then advance frames and compare against that baseline. The audio mixer
 * is reached through a shared instance, so its state has to be undone after a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/settings/SettingsStore.h"
#include "platform/testing/Harness.h"
#include "support/TestGrounds.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/EngineSound.h"
#include "vehicle/SpeedFeel.h"
#include "vehicle/Vehicle.h"

using namespace tq;

namespace {

class SpeedFeelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCarTemplates(h.engine());
    grounds::MakeSplitGround("road", "road", 1200.f, 60);
    SceneObject* car = h.engine().Instantiate(CarTemplateName(0), {0.f, 0.6f, -500.f}, Quat::identity());
    vehicle = car->GetChild(0)->GetComponent<Vehicle>();
    feel = car->GetChild(0)->GetComponent<SpeedFeel>();
    sound = car->GetChild(0)->GetComponent<EngineSound>();
    camera = car->GetComponentInChildren<Camera>();
    // Lets the car drop from its 0.6 spawn height and settle, so the fall doesn't count as a
    // landing or as speed.
    h.RunSeconds(0.5);
  }
  // Runs even when an ASSERT ends a test early, so the next test again starts with no audio
  // output.
  void TearDown() override { AudioMixer::Instance().SetOutputAttached(false); }
  float Speed() const { return vehicle->sphere->velocity().magnitude(); }

  Harness h;
  Vehicle* vehicle = nullptr;
  SpeedFeel* feel = nullptr;
  EngineSound* sound = nullptr;
  Camera* camera = nullptr;
};

// The view opens with speed; the streaks show only near top speed.
TEST_F(SpeedFeelFixture, FieldOfViewWidensAndStreaksShowNearTopSpeed) {
  const float base = camera->fieldOfView;
  EXPECT_FALSE(feel->streakLeft->emitting);
  h.PressKey(KeyCode::UpArrow);
  ASSERT_TRUE(h.RunUntil([&] { return Speed() > 0.5f * feel->topSpeed; }, 600));
  EXPECT_FALSE(feel->streakLeft->emitting) << "at half speed";
  // Read on the frame the car passes half of topSpeed; the 2-degree margin below shows the view
  // keeps widening beyond that.
  const float half = camera->fieldOfView;
  h.RunSeconds(10.0);
  EXPECT_TRUE(feel->streakLeft->emitting && feel->streakRight->emitting);
  EXPECT_GT(half, base);
  EXPECT_GT(camera->fieldOfView, half + 2.f);
  EXPECT_LE(camera->fieldOfView, base + feel->extraFov + 1e-3f);
  h.ReleaseKey(KeyCode::UpArrow);
}

// Dust rises when the car comes down from a jump, and stops soon after.
TEST_F(SpeedFeelFixture, LandingRaisesDust) {
  h.TapKey(KeyCode::Space);
  bool leftGround = false, dusted = false;
  for (int i = 0; i < 120 && !dusted; ++i) {
    h.RunFrames(1);
    // Latches once the car is off the ground. Dust seen while it is still false fails the test, so
    // only dust after take-off counts.
    leftGround = leftGround || !vehicle->nearGround();
    EXPECT_TRUE(leftGround || !feel->dust->emission) << "dust before the jump";
    dusted = feel->dust->emission;
  }
  EXPECT_TRUE(dusted);
  h.RunSeconds(0.5);
  EXPECT_FALSE(feel->dust->emission);
}

// The engine is heard through the mixer, higher as the car goes faster,
// silent with the sound switch off; without a device nothing plays.
TEST_F(SpeedFeelFixture, EnginePitchFollowsSpeedThroughTheMixer) {
  h.RunFrames(2);
  EXPECT_FALSE(sound->playing()) << "no audio device";
  AudioMixer::Instance().SetOutputAttached(true);
  h.RunSeconds(0.5);
  ASSERT_TRUE(sound->playing());
  const float idle = sound->pitch();
  EXPECT_GT(sound->currentVolume(), 0.f);
  h.PressKey(KeyCode::UpArrow);
  h.RunSeconds(8.0);
  EXPECT_GT(sound->pitch(), idle + 0.8f);
  Settings::SetInt("SoundOn", 0);
  // One frame is enough for the switch to take effect, with the key still held.
  h.RunFrames(1);
  EXPECT_EQ(sound->currentVolume(), 0.f);
  Settings::SetInt("SoundOn", 1);
  h.RunFrames(1);
  EXPECT_GT(sound->currentVolume(), 0.f);
  h.ReleaseKey(KeyCode::UpArrow);
}

}  // namespace
