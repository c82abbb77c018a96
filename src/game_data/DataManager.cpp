/*
 * Claims the shared instance in Awake and finds the balance and prices as components beside it.
 * Cash and Prices also return nullptr when the instance's object lacks the component.
 */
#include "game_data/DataManager.h"

#include "game_data/CashValues.h"
#include "game_data/GameCounts.h"
#include "game_data/GlobalCash.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void DataManager::Awake() { ClaimInstance(this, Survive::Yes); }

GlobalCash* DataManager::Cash() {
  DataManager* d = Instance();
  return d ? d->sceneObject()->GetComponent<GlobalCash>() : nullptr;
}

CashValues* DataManager::Prices() {
  DataManager* d = Instance();
  return d ? d->sceneObject()->GetComponent<CashValues>() : nullptr;
}

std::int32_t DataManager::CurrentTrack() {
  const DataManager* d = Instance();
  return d ? d->getActualTrack() : 0;
}

// Goes on to the next track and from the last, kTrackCount - 1, back to 0.
void DataManager::nextRace() {
  // The bound is the fixed last track, not the length of any list.
  if (actualTrack < kTrackCount - 1) ++actualTrack;
  else actualTrack = 0;
}

}  // namespace tq
