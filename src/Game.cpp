#include "Game.h"

#include "platform/log/Log.h"
#include "props/PropTemplates.h"
#include "race/TrackDemo.h"
#include "race/World.h"

namespace tq {

namespace {
constexpr const char* kFirstScene = "Consent";
constexpr const char* kTrackDemoScene = "TrackDemo";
bool g_demo = false;

// The post-processing outlives scene loads, so only the first scene to run
// brings it in.
void BringInPostProcessing() {
  Engine& e = Engine::Current();
  if (!e.Find(kPostProcessingTemplate)) e.Instantiate(kPostProcessingTemplate);
}
}  // namespace

void AddGameOptions(CommandLine& cli) {
  cli.Add({"demo", "", "show one track driven by the autopilot against two opponents (see --track, --car)"});
  cli.Add({"track", "N", "track of the demo, 0..17 (default 0)"});
  cli.Add({"car", "N", "car of the demo, 0..4 (default 0)"});
}

void RegisterGame(Engine& engine, const CommandLine& cli) {
  RegisterPropTemplates(engine);
  // Placeholder first scene until the consent flow exists.
  engine.RegisterScene(kFirstScene, [] { BringInPostProcessing(); });
  RegisterWorld(engine);
  const int track = static_cast<int>(cli.GetInt("track").value_or(0));
  const int car = static_cast<int>(cli.GetInt("car").value_or(0));
  engine.RegisterScene(kTrackDemoScene, [track, car] {
    BringInPostProcessing();
    auto* demo = SceneObject::Create("TrackDemo")->AddComponent<TrackDemo>();
    demo->track = track;
    demo->car = car;
  });
  g_demo = cli.Has("demo");
}

const char* FirstSceneName() { return g_demo ? kTrackDemoScene : kFirstScene; }

}  // namespace tq
