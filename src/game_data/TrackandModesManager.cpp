#include "game_data/TrackandModesManager.h"

#include <string>

#include "game_data/DataManager.h"
#include "game_data/TuningValues.h"

namespace tq {

namespace {
std::int32_t CurrentTrack() {
  DataManager* data = DataManager::Instance();
  return data ? data->getActualTrack() : 0;
}
}  // namespace

void TrackandModesManager::Awake() { ClaimInstance(this, Survive::Yes); }

std::int32_t TrackandModesManager::actualTrackLaps() const {
  return TuningValues::GetInt("laps_track_" + std::to_string(CurrentTrack()));
}

float TrackandModesManager::actualTrackTimeMark() const {
  return static_cast<float>(TuningValues::GetInt("time_track_" + std::to_string(CurrentTrack())));
}

}  // namespace tq
