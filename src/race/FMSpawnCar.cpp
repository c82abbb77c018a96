/*
 * Runs one routine that picks a random template, spawns it at this object's position and rotation,
 * then waits before the next. The same template can be drawn repeatedly. The routine ends once
 * cars reaches carLimit or when oppList is empty.
 */
#include "race/FMSpawnCar.h"

#include "platform/app/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/routine/Routine.h"

namespace tq {

void FMSpawnCar::Start() { StartRoutine(Spawn()); }

Routine FMSpawnCar::Spawn() {
  // With the defaults the tenth and last car comes after nine waits, 270 seconds in.
  while (cars < carLimit && !oppList.empty()) {
    const int a = Random::Range(0, static_cast<int>(oppList.size()));
    SceneObject* car = Engine::Current().Instantiate(oppList[static_cast<std::size_t>(a)]);
    // Too few slots set up must not write past the list.
    if (static_cast<std::size_t>(cars) >= oppInstanceList.size())
      oppInstanceList.resize(static_cast<std::size_t>(cars) + 1);
    oppInstanceList[static_cast<std::size_t>(cars)] = car;
    if (car) {
      car->transform().setPosition(transform().position());
      car->transform().setRotation(transform().localRotation());
      if (auto* rb = car->GetComponent<Rigidbody>()) rb->useGravity = true;
    }
    // Counts a failed spawn too: its slot stays null and uses up one of the limit.
    ++cars;
    co_await WaitForSeconds{spawnTime};
  }
}

}  // namespace tq
