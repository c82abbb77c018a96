#pragma once
// A mission of the mission spawner: where its opponent appears.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class Checkpoints;

class MissionRace : public Component {
 public:
  Ref<SceneObject> SpawnPoint;
  Ref<Checkpoints> CheckpointsList;

  SceneObject* getSpawnPoint() const;
};

}  // namespace tq
