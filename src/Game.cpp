#include "Game.h"

#include "platform/log/Log.h"

namespace tq {

namespace {
constexpr const char* kFirstScene = "Consent";
}  // namespace

void AddGameOptions(CommandLine& /*cli*/) {}

void RegisterGame(Engine& engine, const CommandLine& /*cli*/) {
  // Placeholder first scene until the consent flow exists.
  engine.RegisterScene(kFirstScene, [] {});
}

const char* FirstSceneName() { return kFirstScene; }

}  // namespace tq
