#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "props/PhysicsObject.h"
#include "support/TestGrounds.h"

namespace {

// Pushes a body along its nose every step, as the opponents' drivers do.
class Pusher : public tq::Component {
 public:
  tq::Rigidbody* rb = nullptr;
  void FixedUpdate() override {
    rb->AddRelativeForce({0.f, 0.f, 0.4f}, tq::ForceMode::VelocityChange);
    rb->AddTorque({0.f, 2.f, 0.f}, tq::ForceMode::Acceleration);
  }
};

// One engine frame of exactly one physics step: the player's car driving in
// circles (keys held), two opponent bodies, 20 loose props, on a flat mesh
// ground of 20,000 triangles in two sub-meshes. Props at rest fall asleep as
// they would on a track; with state.range(0) == 1 every prop is kept awake
// (the worst case, as right after a crash through all of them).
void BM_PhysicsStepCarOpponentsProps(benchmark::State& state) {
  const bool keepAwake = state.range(0) == 1;
  std::vector<tq::Rigidbody*> props;
  tq::Log::SetEcho(false);
  tq::Engine::Config config;
  config.frameTime = config.fixedStep;
  tq::Engine engine(config);
  tq::grounds::MakeSplitGround("asphalt", "dirt", 400.f, 100);
  for (int i = 0; i < 20; ++i) {
    const float a = 0.314f * static_cast<float>(i);
    tq::SceneObject* crate = tq::grounds::MakeCrate({12.f * std::cos(a), 0.3f, 12.f + 12.f * std::sin(a)});
    crate->AddComponent<tq::PhysicsObject>();
    props.push_back(crate->GetComponent<tq::Rigidbody>());
  }
  for (int i = 0; i < 2; ++i) {
    tq::SceneObject* o = tq::SceneObject::Create("Opponent");
    o->transform().setPosition({-30.f + 60.f * static_cast<float>(i), 0.6f, -20.f});
    o->AddComponent<tq::BoxCollider>()->setSize({1.6f, 1.f, 3.f});
    auto* rb = o->AddComponent<tq::Rigidbody>();
    rb->setMass(200.f);
    rb->drag = 1.f;
    rb->angularDrag = 4.f;
    o->AddComponent<Pusher>()->rb = rb;
  }
  tq::grounds::SpawnTestCar({0.f, 0.5f, 0.f});
  engine.input().QueueKey(tq::KeyCode::UpArrow, true);
  engine.input().QueueKey(tq::KeyCode::RightArrow, true);
  for (int i = 0; i < 100; ++i) engine.Frame();
  for (auto _ : state) {
    if (keepAwake)
      for (tq::Rigidbody* rb : props) rb->WakeUp();
    engine.Frame();
  }
}
BENCHMARK(BM_PhysicsStepCarOpponentsProps)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
