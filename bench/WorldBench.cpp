#include <benchmark/benchmark.h>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/AICar.h"
#include "vehicle/CarTemplates.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

namespace {

using namespace tq;

// A retry's rebuild: track, race checkpoint path, player car and two
// opponents instantiated, one frame run (the physics world takes in the new
// colliders, the road's triangle mesh included), then everything destroyed.
// Descriptions and meshes are loaded once per track beforehand.
void BM_BuildTrackWithCars(benchmark::State& state) {
  Log::SetEcho(false);
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  RegisterWorld(engine);
  TrackLibrary::Get(n);
  for (auto _ : state) {
    SceneObject* track = engine.Instantiate(TrackTemplateName(n));
    SceneObject* path = engine.Instantiate(CheckpointTemplateName(n));
    const TrackData& d = TrackLibrary::Get(n).data;
    SceneObject* car = engine.Instantiate(CarTemplateName(0), d.startGrid[4].position, d.startGrid[4].rotation);
    SceneObject* a = engine.Instantiate(OpponentTemplateName(1), d.startGrid[0].position, d.startGrid[0].rotation);
    SceneObject* b = engine.Instantiate(OpponentTemplateName(3), d.startGrid[1].position, d.startGrid[1].rotation);
    a->GetComponent<AICar>()->setEnabled(false);
    b->GetComponent<AICar>()->setEnabled(false);
    engine.Frame();
    for (SceneObject* o : {track, car, a, b, path}) engine.DestroyImmediate(o);
    engine.Frame();
  }
}
BENCHMARK(BM_BuildTrackWithCars)->Arg(0)->Arg(7)->Arg(17)->Unit(benchmark::kMillisecond);

// First use of a track: reading the description and building its meshes.
void BM_LoadTrackDescription(benchmark::State& state) {
  Log::SetEcho(false);
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  for (auto _ : state) {
    TrackLibrary::Reset();
    benchmark::DoNotOptimize(&TrackLibrary::Get(n));
  }
  // What the track draws, in triangles (the room's furniture boxes aside).
  const BuiltTrack& t = TrackLibrary::Get(n);
  int triangles = 0;
  for (const Mesh* m : {t.road.mesh.get(), t.barriers.mesh.get(), t.decor.roadPaint.get(), t.decor.finish.get(),
                        t.decor.furniture.get(), t.decor.clutter.get()})
    triangles += m->triangleCount();
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadTrackDescription)->DenseRange(0, 17)->Unit(benchmark::kMillisecond);

}  // namespace
