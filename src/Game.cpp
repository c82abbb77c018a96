#include "Game.h"

#include "platform/log/Log.h"
#include "props/PropTemplates.h"

namespace tq {

namespace {
constexpr const char* kFirstScene = "Consent";
}  // namespace

void AddGameOptions(CommandLine& /*cli*/) {}

void RegisterGame(Engine& engine, const CommandLine& /*cli*/) {
  RegisterPropTemplates(engine);
  // Placeholder first scene until the consent flow exists. The first scene
  // is built once, so it holds the post-processing that outlives the rest.
  engine.RegisterScene(kFirstScene, [] { Engine::Current().Instantiate(kPostProcessingTemplate); });
}

const char* FirstSceneName() { return kFirstScene; }

}  // namespace tq
