#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Game.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/testing/RenderTestScene.h"
#include "platform/testing/XvfbDisplay.h"
#include "platform/time/FrameStats.h"
#include "platform/window/SdlWindow.h"
#include "race/RaceAutoplay.h"
#include "race/TrackManager.h"

namespace {

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return sec(u.ru_utime) + sec(u.ru_stime);
}

void Report(benchmark::State& state, std::vector<double>& ms, int triangles) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  state.counters["fps"] = median > 0 ? 1000.0 / median : 0;
  state.counters["scene_tris"] = triangles;
}

// One whole frame of the renderer test scene (three cars, smoke, trails, ten
// labels, about 20,000 triangles) at 1280x720 in a window on a private Xvfb
// (software GL): components, shadow map, 3D view, post-processing,
// interface, swap. TQ_BENCH_SCREENSHOT=file.png saves the last frame.
void BM_RenderTestSceneFrame(benchmark::State& state) {
  tq::Log::SetEcho(false);
  if (!XvfbDisplay::Ensure()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  tq::SdlWindow::Options wo;
  wo.vsync = false;
  wo.resizable = false;
  auto window = tq::SdlWindow::Create(wo);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  tq::Screen::SetSize(1280, 720);
  tq::Engine::Config cfg;
  cfg.headless = false;
  std::vector<double> ms;
  {
    tq::Engine engine(cfg);
    auto* renderer = engine.AddSubsystem(std::make_unique<tq::GlRenderer>());
    engine.RegisterScene("RenderTest", [] {});
    engine.LoadSceneNow("RenderTest");
    const tq::RenderTestSceneInfo info = tq::BuildRenderTestScene();
    for (int i = 0; i < 30; ++i) {  // warm up: uploads, trails and smoke fill in
      engine.Frame(1.0 / 60.0);
      window->EndFrame(engine);
    }
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      engine.Frame(1.0 / 60.0);
      renderer->Finish();
      window->EndFrame(engine);
      const auto t1 = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    Report(state, ms, info.triangles);
    state.counters["drawn_tris"] = static_cast<double>(renderer->stats().triangles);
    state.counters["particles"] = renderer->stats().particles;
    if (const char* shot = std::getenv("TQ_BENCH_SCREENSHOT")) {
      engine.Frame(1.0 / 60.0);  // read before the swap
      renderer->SaveScreenshot(shot);
    }
  }
}
BENCHMARK(BM_RenderTestSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// A frame of the game's own race scene at 1280x720 (arguments: the track;
// 0 default quality, 1 the lowest), with the autopilot driving against the
// two opponents: simulation, shadow map, 3D view, the race's interface and
// the swap, once the countdown is over. TQ_BENCH_SCREENSHOT=file.png saves
// the last frame.
void BM_RaceSceneFrame(benchmark::State& state) {
  tq::Log::SetEcho(false);
  if (!XvfbDisplay::Ensure()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  tq::SdlWindow::Options wo;
  wo.vsync = false;
  wo.resizable = false;
  auto window = tq::SdlWindow::Create(wo);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  tq::Screen::SetSize(1280, 720);
  tq::Engine::Config cfg;
  cfg.headless = false;
  tq::Engine engine(cfg);
  engine.settings().SetInt("GDPR_UserGaveConsent", 1);
  (state.range(1) == 1 ? tq::RenderQuality::Lowest() : tq::RenderQuality{}).Save(engine.settings());
  auto* renderer = engine.AddSubsystem(std::make_unique<tq::GlRenderer>());
  const std::string track = std::to_string(state.range(0));
  tq::CommandLine cli("torquella");
  tq::AddGameOptions(cli);
  const char* argv[] = {"torquella", "--mode", "race", "--track", track.c_str(), "--car", "0"};
  cli.Parse(7, argv);
  tq::RegisterGame(engine, cli);
  tq::SceneObject::Create("RaceAutoplay")->AddComponent<tq::RaceAutoplay>();
  engine.LoadSceneNow(tq::FirstSceneName());
  auto frame = [&] {
    engine.Frame(1.0 / 60.0);
    window->EndFrame(engine);
  };
  // Up to the car being handed over, then a second of driving.
  auto racing = [] {
    const tq::TrackManager* t = tq::TrackManager::Instance();
    const tq::SceneObject* controls = t ? t->controls.get() : nullptr;
    return controls && controls->activeInHierarchy();
  };
  for (int i = 0; i < 60 * 60 && !racing(); ++i) frame();
  if (!racing()) {
    state.SkipWithError("the race did not start");
    return;
  }
  for (int i = 0; i < 60; ++i) frame();
  tq::FrameStats stats;
  std::vector<double> ms;
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.Frame(1.0 / 60.0);
    renderer->Finish();
    window->EndFrame(engine);
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    stats.Add(ms.back());
  }
  // All threads (the software rasteriser's too): steadier than wall time on a busy machine.
  state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000.0 / static_cast<double>(ms.size());
  Report(state, ms, 0);
  state.counters.erase("scene_tris");
  state.counters["low_1pct_fps"] = stats.Summarise().low1PercentFps;
  state.counters["drawn_tris"] = static_cast<double>(renderer->stats().triangles);
  state.counters["draw_calls"] = renderer->stats().drawCalls;
  if (const char* shot = std::getenv("TQ_BENCH_SCREENSHOT")) {
    engine.Frame(1.0 / 60.0);
    renderer->SaveScreenshot(shot);
  }
}
BENCHMARK(BM_RaceSceneFrame)
    ->ArgsProduct({{0, 7, 17}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(300);

// The same scene headless: what its components cost without drawing.
void BM_RenderTestSceneHeadlessFrame(benchmark::State& state) {
  tq::Log::SetEcho(false);
  tq::Engine engine;
  engine.RegisterScene("RenderTest", [] {});
  engine.LoadSceneNow("RenderTest");
  const tq::RenderTestSceneInfo info = tq::BuildRenderTestScene();
  engine.Frame();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.Frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  Report(state, ms, info.triangles);
}
BENCHMARK(BM_RenderTestSceneHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
