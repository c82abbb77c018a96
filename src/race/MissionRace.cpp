/*
 * Hands RaceManager the mission's spawn point, null when none is set.
 */
#include "race/MissionRace.h"

#include "vehicle/Checkpoints.h"

namespace tq {

SceneObject* MissionRace::getSpawnPoint() const { return SpawnPoint.get(); }

}  // namespace tq
