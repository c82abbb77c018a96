#include "race/TrackLapTrigger.h"

#include <string>

#include "game_data/DataManager.h"
#include "game_data/ModeRace.h"
#include "game_data/TrackandModesManager.h"
#include "platform/physics/Collider.h"
#include "platform/routine/Routine.h"
#include "platform/ui/UIText.h"
#include "race/LapTimeManager.h"
#include "race/RaceClock.h"
#include "race/RaceMode.h"
#include "race/TrackHalfLapTrigger.h"

namespace tq {

void TrackLapTrigger::setOponents(SceneObject* op1, SceneObject* op2) {
  rivalCar1 = op1;
  rivalCar2 = op2;
}

std::vector<std::int32_t> TrackLapTrigger::getOponentLapCount() {
  std::vector<std::int32_t> counts{rc1LapCount, rc2LapCount};
  rcLapCount = counts;
  rc1LapCount = -1;
  rc2LapCount = -1;
  rc1HalfLap = rc2HalfLap = true;
  return counts;
}

void TrackLapTrigger::restartOponentLapCount() {
  rc1LapCount = -1;
  rc2LapCount = -1;
  rc1HalfLap = rc2HalfLap = true;
  playerLapCount = 1;
  if (SceneObject* label = lapCountDisplay.get())
    if (auto* text = label->GetComponent<UIText>()) text->text = std::to_string(playerLapCount);
}

void TrackLapTrigger::RivalHalfLap(const std::string& tag, bool forward) {
  SceneObject* r1 = rivalCar1.get();
  SceneObject* r2 = rivalCar2.get();
  if (r1 && tag == r1->tag()) rc1HalfLap = forward;
  else if (r2 && tag == r2->tag()) rc2HalfLap = forward;
}

void TrackLapTrigger::OnTriggerEnter(Collider* other) {
  if (other) StartRoutine(Entered(other->sceneObject()));
}

Routine TrackLapTrigger::Entered(SceneObject* entering) {
  const std::string& tag = entering->tag();
  const bool forward = CrossesForward(*entering, transform());
  if (tag != "Player") {
    SceneObject* r1 = rivalCar1.get();
    SceneObject* r2 = rivalCar2.get();
    auto count = [forward](std::int32_t& laps, bool& halfLap) {
      if (!forward || !halfLap) return;
      ++laps;
      halfLap = false;
    };
    if (r1 && tag == r1->tag()) count(rc1LapCount, rc1HalfLap);
    else if (r2 && tag == r2->tag()) count(rc2LapCount, rc2HalfLap);
  } else if (forward && TrackHalfLapTrigger::halfLap) {
    DataManager* data = DataManager::Instance();
    const std::int32_t mode = data ? data->getActualMode() : 0;
    if (mode == ModeValue(ModeRace::Time)) {
      if (SceneObject* m = TimeModeManager.get())
        if (auto* clock = m->GetComponent<LapTimeManager>()) clock->FinishTimeMode();
    } else {
      ++playerLapCount;
      if (RaceClock* clock = RaceClock::Instance()) clock->Lap();
      if (SceneObject* label = lapCountDisplay.get())
        if (auto* text = label->GetComponent<UIText>()) text->text = std::to_string(playerLapCount);
      const std::int32_t total = TrackandModesManager::Laps(DataManager::CurrentTrack());
      if (playerLapCount == total + 1) {
        if (SceneObject* m = RaceModeManager.get())
          if (auto* race = m->GetComponent<RaceMode>()) race->FinishRaceMode();
        playerLapCount = 0;
      }
    }
    TrackHalfLapTrigger::lapComplete();
  }
  co_await WaitForSeconds{0.f};
}

}  // namespace tq
