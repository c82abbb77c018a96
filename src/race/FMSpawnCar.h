#pragma once
// The free ride's spawner: one computer-driven car at once, then one more
// every `spawnTime` seconds of game time, up to `carLimit`.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class FMSpawnCar : public Component {
 public:
  std::vector<std::string> oppList;               // opponent templates to draw from
  std::vector<Ref<SceneObject>> oppInstanceList;  // one slot per spawned car
  std::int32_t cars = 0;
  std::int32_t carLimit = 10;
  float spawnTime = 30.f;

  void Start() override;

 private:
  Routine Spawn();
};

}  // namespace tq
