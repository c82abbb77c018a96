// Torquella: start-up. Parses the command line, builds the engine (headless
// or windowed), registers the game and runs the main loop.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "Game.h"
#include "platform/app/Application.h"
#include "platform/app/Assets.h"
#include "platform/app/Backend.h"
#include "platform/app/Display.h"
#include "platform/app/Engine.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/log/Log.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/testing/RenderTestScene.h"
#include "platform/time/FrameMonitor.h"

namespace fs = std::filesystem;
using namespace tq;

namespace {

// An environment variable that is set but empty counts as unset. The last fallback depends on the
// working directory, so starting from another folder uses other data.
fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "torquella";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/torquella";
  return fs::current_path() / "torquella-data";
}

// A different game on every launch: other opponents, other free-ride cars.
// Kept to 31 bits so that --seed takes it back.
std::uint64_t SeedFromClock() {
  const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // The shift puts the 32 random bits at bits 17 to 48, so they overlap the clock's bits and two
  // launches at nearly the same time still differ.
  std::uint64_t x = now ^ (static_cast<std::uint64_t>(std::random_device{}()) << 17);
  // Only the low bits survive the final mask, so each shift folds the high half down into them.
  // The multiplication wraps modulo 2^64, which is well defined for unsigned values.
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return x & 0x7fffffffull;
}

}  // namespace

// Returns 2 for an unusable command line and 1 when the window cannot open or the screenshot was
// not written. Options are checked before the engine exists, so a refused command line never
// builds one.
int main(int argc, char** argv) {
  CommandLine cli("torquella");
  cli.Add({"help", "", "show this help and exit"});
  cli.Add({"headless", "", "run without a window or audio device, with a fixed frame time"});
  cli.Add({"frames", "N", "stop after N frames"});
  cli.Add({"frame-time", "SECONDS", "fixed frame time of headless runs (default 1/60)"});
  cli.Add({"seed", "N", "seed of the engine's random generator (default: a new one each run, logged at start)"});
  cli.Add({"data-dir", "DIR", "where the settings store and service files live"});
  cli.Add({"screenshot", "FILE", "write a PNG of frame N (see --frames, default 60) and exit; needs a window"});
  cli.Add({"no-vsync", "", "do not wait for the display's refresh between frames"});
  cli.Add({"render-test", "", "show the renderer's test scene instead of the game"});
  cli.Add({"frame-stats", "", "print frame-time figures (after the first second) as one JSON line at exit"});
  // The game's options must be added before Parse, so that one parse and one usage text cover both
  // sets.
  AddGameOptions(cli);

  if (!cli.Parse(argc, argv)) {
    std::fprintf(stderr, "torquella: %s\n\n%s", cli.error().c_str(), cli.Usage().c_str());
    return 2;
  }
  if (cli.Has("help")) {
    std::printf("%s", cli.Usage().c_str());
    return 0;
  }

  // A negative result means carry on. Zero or more ends the program with that exit code, so 0 is a
  // successful early exit here.
  if (const int rc = CheckGameOptions(cli); rc >= 0) return rc;
  if (const int rc = RunReport(cli); rc >= 0) return rc;

  Engine::Config config;
  config.headless = cli.Has("headless");
  config.seed = cli.Has("seed") ? static_cast<std::uint64_t>(cli.GetInt("seed").value_or(0)) : SeedFromClock();
  Log::Info("Random seed " + std::to_string(config.seed) + " (run again with --seed " + std::to_string(config.seed) +
            " to repeat)");
  if (cli.Has("frame-time")) {
    char* end = nullptr;
    const std::string v = cli.Get("frame-time");
    const double ft = std::strtod(v.c_str(), &end);
    // Rejects text with no number and text with anything after it, such as "0.02s". Writing !(ft >
    // 0.0) instead of ft <= 0.0 also catches NaN, for which every ordered comparison is false.
    if (end == v.c_str() || *end != '\0' || !(ft > 0.0) || ft > 1.0) {
      std::fprintf(stderr, "torquella: --frame-time needs a number of seconds in (0, 1]\n");
      return 2;
    }
    config.frameTime = ft;
  }
  config.dataDir = cli.Has("data-dir") ? fs::path(cli.Get("data-dir")) : DefaultDataDir();
  std::error_code ec;
  // The error_code overload reports failure without throwing, so a folder that cannot be created
  // costs a warning and the start goes on.
  fs::create_directories(config.dataDir, ec);
  if (ec) Log::Warning("Cannot create the data directory " + config.dataDir.string() + ": " + ec.message());
  const fs::path assets = Assets::Directory();
  if (fs::is_directory(assets, ec)) Log::Info("Game data from " + assets.string());
  else Log::Error("No game data at " + assets.string() + "; set TORQUELLA_ASSET_DIR to the assets folder or reinstall");

  // -1 stands for no --frames. With --screenshot any negative count becomes 60, while an explicit
  // 0 is refused because there would be no frame to capture.
  long long frames = cli.GetInt("frames").value_or(-1);
  if (cli.Has("screenshot")) {
    if (config.headless) {
      std::fprintf(stderr, "torquella: --screenshot needs a window (without a display, run under xvfb-run)\n");
      return 2;
    }
    if (frames < 0) frames = 60;
    if (frames < 1) {
      std::fprintf(stderr, "torquella: --screenshot needs --frames of at least 1\n");
      return 2;
    }
  }

  // Windowed runs: the window with its GL context (made before the engine so
  // that it outlives the renderer), the renderer (which also draws the
  // on-screen interface) and the audio device. Headless runs have none of
  // them; every component still runs.
  HeadlessBackend headless;
  // Borrowed pointer: both backends are locals declared before the engine, so they are still alive
  // when it is destroyed.
  Backend* backend = &headless;
  std::unique_ptr<Window> window;
  std::unique_ptr<AudioOutput> audio;
  if (!config.headless) {
    Window::Options wo;
    wo.vsync = !cli.Has("no-vsync");
    // Done before the window opens, in step with the vsync option passed to it.
    if (!wo.vsync) Display::HoldVsyncOff();
    wo.padMappings = config.dataDir / "gamecontrollerdb.txt";
    window = Window::Open(wo);
    if (!window) {
      std::fprintf(stderr, "torquella: cannot open a window (no display?); use --headless\n");
      return 1;
    }
    backend = window.get();
    // The audio output is held here until main returns. Locals are destroyed in reverse order, so
    // the engine goes first, then the audio, then the window.
    audio = AudioOutput::Open(AudioMixer::Instance());
  }

  Application::InstallSignalHandlers();
  Engine engine(config);
  // Frame times are always measured: F3 shows them live.
  auto* monitor = engine.AddSubsystem(std::make_unique<FrameMonitor>());
  RegisterGame(engine, cli);
  if (window) {
    // The engine takes ownership of the renderer; the raw pointer is kept only to request the
    // screenshot before the loop starts.
    GlRenderer* renderer = engine.AddSubsystem(std::make_unique<GlRenderer>());
    // The same count goes to Run below, so the frame to capture is also the last one the run is
    // asked for.
    if (cli.Has("screenshot")) renderer->RequestScreenshot(cli.Get("screenshot"), frames);
  }

  // The game is registered in either case; this choice only decides which scene is loaded first. A
  // scene has to be registered under its name before it is loaded by it.
  if (cli.Has("render-test")) {
    engine.RegisterScene("RenderTest", [] { BuildRenderTestScene(); });
    engine.LoadSceneNow("RenderTest");
  } else {
    engine.LoadSceneNow(FirstSceneName());
  }
  if (config.headless && frames < 0) Log::Info("Headless run without --frames: runs until the game quits");
  const int rc = engine.Run(*backend, frames);
  if (cli.Has("frame-stats")) {
    // The engine owns the monitor and is still alive after Run returns, so the pointer remains
    // valid.
    std::printf("%s\n", monitor->stats().ToJson().c_str());
    std::fflush(stdout);
  }
  if (cli.Has("screenshot")) {
    const auto* r = engine.GetSubsystem<GlRenderer>();
    // Checked after the loop because a run that quits before the requested frame has no picture.
    // This failure returns 1 whatever code Run gave.
    if (!r || !r->screenshotDone()) {
      std::fprintf(stderr, "torquella: the screenshot was not written\n");
      return 1;
    }
  }
  // A nonzero code from the engine wins; the application's own exit code counts only when Run
  // returned 0.
  return rc != 0 ? rc : Application::exitCode();
}
