/*
 * Times Engine::Frame on a scene where each of a thousand objects turns its own transform once per
 * update.
 */
#include <benchmark/benchmark.h>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"

namespace {

class Spinner : public tq::Component {
 public:
  void Update() override { transform().Rotate({0.f, 1.f, 0.f}); }
};

// Cost of one engine frame with 1,000 updating components.
void BM_EngineFrame1000Components(benchmark::State& state) {
  tq::Log::SetEcho(false);
  tq::Engine engine;
  for (int i = 0; i < 1000; ++i) tq::SceneObject::Create("o")->AddComponent<Spinner>();
  // Runs untimed, so work done only on the first frame stays out of the measurement.
  engine.Frame();
  for (auto _ : state) engine.Frame();
}
BENCHMARK(BM_EngineFrame1000Components);

}  // namespace
