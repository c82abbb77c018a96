/*
 * Counterpart of MissionRace for time missions, giving RaceManager the spawn point.
 */
#include "race/MissionTime.h"

#include "vehicle/Checkpoints.h"

namespace tq {

SceneObject* MissionTime::getSpawnPoint() const { return SpawnPoint.get(); }

}  // namespace tq
