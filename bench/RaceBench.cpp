// Whole headless races on real physics: simulated seconds per wall second.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <string>
#include <vector>

#include "Game.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "race/FinishRaceOption.h"
#include "race/RaceAutoplay.h"
#include "race/TrackManager.h"
#include "vehicle/AICar.h"

namespace {

using Clock = std::chrono::steady_clock;

void Register(tq::Engine& engine, std::vector<std::string> args) {
  tq::CommandLine cli("torquella");
  tq::AddGameOptions(cli);
  std::vector<const char*> argv{"torquella"};
  for (const auto& a : args) argv.push_back(a.c_str());
  cli.Parse(static_cast<int>(argv.size()), argv.data());
  tq::RegisterGame(engine, cli);
}

// The in-race menu is looked up once: searching the scene every frame would
// weigh on the figure.
bool Finished(tq::Engine& engine, tq::Ref<tq::FinishRaceOption>& menu) {
  if (!menu.get()) {
    if (!tq::TrackManager::Instance()) return false;
    menu = engine.FindObjectOfType<tq::FinishRaceOption>(true);
  }
  tq::FinishRaceOption* m = menu.get();
  return m && m->FinishUI.get() && m->FinishUI.get()->activeSelf();
}

// A race of three laps driven by the autopilot, from the start of the app to
// the finish pop-up. Arguments: the track; 1 with the services' built-in
// player of --autoplay (it searches the scene for pop-ups every frame), 0
// with consent given before and only the race's own driver.
void BM_RaceThreeLaps(benchmark::State& state) {
  tq::Log::SetEcho(false);
  double simulated = 0.0, wall = 0.0;
  const std::string track = std::to_string(state.range(0));
  const bool servicesPlayer = state.range(1) == 1;
  for (auto _ : state) {
    tq::Engine engine;
    if (servicesPlayer) {
      Register(engine, {"--mode", "race", "--track", track, "--car", "0", "--autoplay"});
    } else {
      engine.settings().SetInt("GDPR_UserGaveConsent", 1);
      Register(engine, {"--mode", "race", "--track", track, "--car", "0"});
      tq::SceneObject::Create("RaceAutoplay")->AddComponent<tq::RaceAutoplay>();
    }
    engine.LoadSceneNow(tq::FirstSceneName());
    tq::Ref<tq::FinishRaceOption> menu;
    const auto t0 = Clock::now();
    for (int i = 0; i < 60 * 900 && !Finished(engine, menu); ++i) engine.Frame();
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    simulated += tq::Time::time();
    if (!Finished(engine, menu)) state.SkipWithError("the race did not finish");
  }
  state.counters["sim_s_per_wall_s"] = simulated / wall;
  state.counters["race_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaceThreeLaps)->Args({17, 1})->Args({17, 0})->Args({7, 0})->Unit(benchmark::kMillisecond)->Iterations(3);

// A free ride once all ten cars are on the track: a minute of game time.
void BM_FreeRideTenCars(benchmark::State& state) {
  tq::Log::SetEcho(false);
  tq::Engine engine;
  Register(engine, {"--mode", "free", "--track", "0", "--car", "0", "--autoplay"});
  engine.LoadSceneNow(tq::FirstSceneName());
  for (int i = 0; i < 60 * 300 && engine.FindObjectsOfType<tq::AICar>(true).size() < 10; ++i) engine.Frame();
  if (engine.FindObjectsOfType<tq::AICar>(true).size() < 10) state.SkipWithError("fewer than ten cars");
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    const double s0 = tq::Time::time();
    const auto t0 = Clock::now();
    for (int i = 0; i < 60 * 60; ++i) engine.Frame();
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    simulated += tq::Time::time() - s0;
  }
  state.counters["sim_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_FreeRideTenCars)->Unit(benchmark::kMillisecond)->Iterations(3);

// Heap in use after each rebuild of a race (the retry of the finish pop-up),
// past the first builds that fill the track and shape caches: what one more
// race costs in memory that stays. Track 5 has ramps, whose meshes are new
// at every build.
void BM_RaceRebuildHeapGrowth(benchmark::State& state) {
  tq::Log::SetEcho(false);
  tq::Engine engine;
  engine.settings().SetInt("GDPR_UserGaveConsent", 1);
  Register(engine, {"--mode", "race", "--track", "5", "--car", "0"});
  engine.LoadSceneNow(tq::FirstSceneName());
  for (int i = 0; i < 60 * 60 && !tq::TrackManager::Instance(); ++i) engine.Frame();
  auto* menu = engine.FindObjectOfType<tq::FinishRaceOption>(true);
  if (!menu) {
    state.SkipWithError("no race scene");
    return;
  }
  auto rebuild = [&] {
    menu->RetryRace();
    for (int i = 0; i < 10; ++i) engine.Frame();
  };
  for (int i = 0; i < 50; ++i) rebuild();
  const std::size_t before = mallinfo2().uordblks;
  std::int64_t builds = 0;
  for (auto _ : state) {
    rebuild();
    ++builds;
  }
  const double grown = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
  state.counters["heap_bytes_per_race"] = grown / static_cast<double>(builds);
}
BENCHMARK(BM_RaceRebuildHeapGrowth)->Unit(benchmark::kMillisecond)->Iterations(400);

// The same over the whole way round: from the race to the menu and back
// into a new race scene of the same track.
void BM_MenuRaceCycleHeapGrowth(benchmark::State& state) {
  tq::Log::SetEcho(false);
  tq::Engine engine;
  engine.settings().SetInt("GDPR_UserGaveConsent", 1);
  Register(engine, {"--mode", "race", "--track", "5", "--car", "0"});
  engine.LoadSceneNow(tq::FirstSceneName());
  auto enterRace = [&]() -> tq::FinishRaceOption* {
    for (int i = 0; i < 60 * 60 && !tq::TrackManager::Instance(); ++i) engine.Frame();
    for (int i = 0; i < 10; ++i) engine.Frame();
    return engine.FindObjectOfType<tq::FinishRaceOption>(true);
  };
  bool ok = true;
  auto cycle = [&] {
    tq::FinishRaceOption* race = enterRace();
    if (!race) {
      ok = false;
      return;
    }
    race->BacktoMenu();
    for (int i = 0; i < 60 * 60 && engine.activeScene() != "Menu"; ++i) engine.Frame();
    for (int i = 0; i < 10; ++i) engine.Frame();
    engine.LoadScene("HouseTrack");
  };
  for (int i = 0; i < 30 && ok; ++i) cycle();
  const std::size_t before = mallinfo2().uordblks;
  std::int64_t cycles = 0;
  for (auto _ : state) {
    cycle();
    ++cycles;
  }
  if (!ok) {
    state.SkipWithError("no race scene");
    return;
  }
  const double grown = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
  state.counters["heap_bytes_per_race"] = grown / static_cast<double>(cycles);
}
BENCHMARK(BM_MenuRaceCycleHeapGrowth)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace
