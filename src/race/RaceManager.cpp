/*
 * Spawns a mission template by its index together with an opponent, which is moved to the spawn
 * point found on the mission. The two objects are kept in actualRace and enemmy, so that
 * restartGame can destroy them before it spawns again.
 */
#include "race/RaceManager.h"

#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "race/MissionRace.h"
#include "race/MissionTime.h"

namespace tq {

void RaceManager::Start() { startNewGame(ModeRace::Time, 0); }

void RaceManager::startNewGame(ModeRace modeRace, int numRace) {
  Engine& engine = Engine::Current();
  // Stays null for a mode other than these two: nothing is spawned, and only objects already held
  // are activated.
  const std::vector<std::string>* list = nullptr;
  if (modeRace == ModeRace::Race) list = &raceArray;
  if (modeRace == ModeRace::Time) list = &timeArray;
  if (list) {
    // A bad index returns before anything is created, so the current mission stays.
    if (numRace < 0 || numRace >= static_cast<int>(list->size())) {
      Log::Warning("RaceManager: no mission " + std::to_string(numRace));
      return;
    }
    SceneObject* mission = engine.Instantiate((*list)[static_cast<std::size_t>(numRace)]);
    actualRace = mission;
    SceneObject* opponent = IACar.empty() ? nullptr : engine.Instantiate(IACar);
    enemmy = opponent;
    SceneObject* spawn = nullptr;
    if (mission) {
      if (auto* r = mission->GetComponentInChildren<MissionRace>(true)) spawn = r->getSpawnPoint();
      else if (auto* t = mission->GetComponentInChildren<MissionTime>(true)) spawn = t->getSpawnPoint();
    }
    if (opponent && spawn) opponent->transform().setPosition(spawn->transform().position());
  }
  if (SceneObject* r = actualRace.get()) r->SetActive(true);
  if (SceneObject* e = enemmy.get()) e->SetActive(true);
}

void RaceManager::restartGame() {
  Engine& engine = Engine::Current();
  // Has to precede startNewGame, which overwrites both references and would leave the old objects
  // in the scene.
  if (SceneObject* r = actualRace.get()) engine.DestroyImmediate(r);
  if (SceneObject* e = enemmy.get()) engine.DestroyImmediate(e);
  startNewGame(ModeRace::Race, 1);
}

}  // namespace tq
