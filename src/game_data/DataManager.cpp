#include "game_data/DataManager.h"

namespace tq {

void DataManager::Awake() { ClaimInstance(this, Survive::Yes); }

void DataManager::nextRace() {
  // The bound is the fixed last track, not the length of any list.
  if (actualTrack <= 16)
    ++actualTrack;
  else
    actualTrack = 0;
}

}  // namespace tq
