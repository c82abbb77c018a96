#include "game_data/TrackandModesManager.h"

#include "game_data/DataManager.h"
#include "game_data/TuningValues.h"

namespace tq {

void TrackandModesManager::Awake() { ClaimInstance(this, Survive::Yes); }

// Both values are at least 1: the tuning table replaces a smaller one by the track's default.
std::int32_t TrackandModesManager::actualTrackLaps() const {
  return TuningValues::GetInt(tuning::LapsTrack(DataManager::CurrentTrack()));
}

float TrackandModesManager::actualTrackTimeMark() const {
  return static_cast<float>(TuningValues::GetInt(tuning::TimeTrack(DataManager::CurrentTrack())));
}

std::int32_t TrackandModesManager::Laps(std::int32_t track) {
  return Instance() ? TuningValues::GetInt(tuning::LapsTrack(track)) : 1;
}

float TrackandModesManager::TimeLimit(std::int32_t track) {
  return Instance() ? static_cast<float>(TuningValues::GetInt(tuning::TimeTrack(track))) : 0.f;
}

}  // namespace tq
