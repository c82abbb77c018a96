/*
 * Drives smoke, trails, animation clips, debug lines and the SDL key table and checks their state
 * in numbers, not pixels. The Harness supplies the engine in which the created objects live and,
 * where a test needs it, runs its frames. The two effects tests step an EffectsSimulation of their
 * own by hand, 1/60 s at a time, so puff and point counts follow from the step count.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/animation/Animation.h"
#include "platform/effects/EffectsSimulation.h"
#include "platform/render/DebugDraw.h"
#include "platform/testing/Harness.h"
#include "platform/window/SdlKeys.h"

using namespace tq;

namespace {

TEST(EffectsSimulationTest, EmissionSwitchStartsAndStopsSmoke) {
  Harness h;
  auto* ps = SceneObject::Create("Smoke")->AddComponent<ParticleSystem>();
  ps->rate = 60.f;
  ps->lifetime = 0.5f;
  ps->emission = false;
  EffectsSimulation sim;
  h.RunFrames(1);
  // Half a second at 60 puffs a second: about 30 puffs would exist here if the switch were
  // ignored.
  for (int i = 0; i < 30; ++i) sim.Step(1.f / 60.f, i / 60.0);
  EXPECT_EQ(sim.particleCount(), 0);
  ps->emission = true;
  // Again about 30 puffs are due, and a life of 0.5 s is as long as the whole run, so few can have
  // died; 20 leaves room for rounding.
  for (int i = 0; i < 30; ++i) sim.Step(1.f / 60.f, i / 60.0);
  EXPECT_GT(sim.particleCount(), 20);
  EXPECT_LE(sim.particleCount(), ps->maxParticles);
  ps->emission = false;
  // Sixty steps make one second, twice the life of a puff.
  for (int i = 0; i < 60; ++i) sim.Step(1.f / 60.f, i / 60.0);
  EXPECT_EQ(sim.particleCount(), 0) << "old puffs die out";
}

TEST(EffectsSimulationTest, TrailRecordsWhileEmittingAndFades) {
  Harness h;
  SceneObject* o = SceneObject::Create("Wheel");
  auto* tr = o->AddComponent<TrailRenderer>();
  tr->time = 1.f;
  tr->emitting = true;
  EffectsSimulation sim;
  double t = 0.0;
  for (int i = 0; i < 30; ++i, t += 1.0 / 60.0) {
    // The wheel moves 0.2 units before each step, which gives one point a step: 30 in all, the
    // last at x = 5.8.
    o->transform().setPosition({static_cast<float>(i) * 0.2f, 0, 0});
    sim.Step(1.f / 60.f, t);
  }
  ASSERT_EQ(sim.trails().size(), 1u);
  EXPECT_EQ(sim.trails().begin()->second.points.size(), 30u);
  tr->emitting = false;
  o->transform().setPosition({50, 0, 0});
  sim.Step(1.f / 60.f, t);
  EXPECT_EQ(sim.trails().begin()->second.points.size(), 30u) << "nothing recorded while off";
  // The wheel went from x = 5.8 to 50 while the trail was off. The first point after that must
  // carry the break, or the ribbon would span the gap.
  tr->emitting = true;
  sim.Step(1.f / 60.f, t);
  EXPECT_TRUE(sim.trails().begin()->second.points.back().breakBefore) << "no ribbon across the jump";
  // Five seconds on is well past the trail's time of 1 s, so at most the point made in this very
  // step is left.
  sim.Step(1.f / 60.f, t + 5.0);
  EXPECT_LE(sim.trails().begin()->second.points.size(), 1u);
}

TEST(AnimationTest, PlaysNamedClipsLoopingOrOnce) {
  Harness h;
  SceneObject* car = SceneObject::Create("Car");
  SceneObject* body = SceneObject::Create("Body", car);
  auto* anim = car->AddComponent<Animation>();
  auto idle = AnimationClip::Make("CarIdleAnim", 1.f, true);
  AnimationTrack bob;
  // This track names the child it moves; the track of the jump has no path and moves the car
  // itself.
  bob.path = "Body";
  bob.rotation = false;
  bob.keys = {{0.f, {0, 0, 0}}, {0.5f, {0, 0.1f, 0}}, {1.f, {0, 0, 0}}};
  idle->tracks.push_back(bob);
  auto jump = AnimationClip::Make("Jump", 0.5f, false);
  AnimationTrack up;
  up.keys = {{0.f, {0, 0, 0}}, {0.5f, {0, 2, 0}}};
  jump->tracks.push_back(up);
  anim->AddClip(idle);
  anim->AddClip(jump);
  anim->defaultClip = "CarIdleAnim";

  h.RunSeconds(0.25);  // Start plays the default clip
  EXPECT_TRUE(anim->IsPlaying("CarIdleAnim"));
  // A quarter of a second is halfway to the key at 0.5 s, so y is half of 0.1.
  EXPECT_NEAR(body->transform().localPosition().y, 0.05f, 0.01f);
  h.RunSeconds(1.0);
  EXPECT_TRUE(anim->IsPlaying("CarIdleAnim")) << "idle clips loop";

  // The time scale is static state, so it is put back to 1 before the jump, which would otherwise
  // never advance.
  Time::setTimeScale(0.f);
  const float frozen = body->transform().localPosition().y;
  h.RunFrames(10);
  EXPECT_EQ(body->transform().localPosition().y, frozen);
  Time::setTimeScale(1.f);

  EXPECT_TRUE(anim->Play("Jump"));
  h.RunSeconds(1.0);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(car->transform().localPosition().y, 2.f) << "a one-shot clip holds its last pose";
  EXPECT_FALSE(anim->Play("NoSuchClip"));
  EXPECT_TRUE(h.log().Contains("no clip named 'NoSuchClip'"));
}

TEST(DebugDrawTest, LinesLastOneFrame) {
  Harness h;
  h.RunFrames(1);
  DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color::Red());
  DebugDraw::Box({0, 0, 0}, {1, 1, 1});
  // One line and the twelve edges of the box.
  EXPECT_EQ(DebugDraw::lines().size(), 13u);
  h.RunFrames(1);
  EXPECT_TRUE(DebugDraw::lines().empty());
}

TEST(SdlKeysTest, KeysMapByCodeAndTheBackKeyIsEscape) {
  struct Case {
    int sdl;
    KeyCode key;
  };
  for (const Case& c :
       {Case{SDLK_v, KeyCode::V}, Case{SDLK_ESCAPE, kBackKey}, Case{SDLK_AC_BACK, kBackKey},
        Case{SDLK_F11, KeyCode::F11}, Case{SDLK_5, KeyCode::Alpha5}, Case{SDLK_LEFT, KeyCode::LeftArrow},
        Case{SDLK_SPACE, KeyCode::Space}, Case{SDLK_CAPSLOCK, KeyCode::None}})
    EXPECT_EQ(KeyFromSdl(c.sdl), c.key) << c.sdl;
}

}  // namespace
