#include "game_data/TrackandModesManager.h"

#include <string>

#include "game_data/DataManager.h"
#include "game_data/TuningValues.h"
#include "platform/log/Log.h"

namespace tq {

namespace {
std::int32_t CurrentTrack() {
  DataManager* data = DataManager::Instance();
  return data ? data->getActualTrack() : 0;
}
}  // namespace

void TrackandModesManager::Awake() { ClaimInstance(this, Survive::Yes); }

std::int32_t TrackandModesManager::actualTrackLaps() const {
  const std::string key = "laps_track_" + std::to_string(CurrentTrack());
  const std::int32_t laps = TuningValues::GetInt(key);
  if (laps >= 1) return laps;
  // With fewer than one lap the lap counter could never end the race.
  const std::int32_t fallback = TuningValues::DefaultInt(key);
  Log::Warning("Tuning value " + key + " = " + std::to_string(laps) + " is below one lap; using " +
               std::to_string(fallback));
  return fallback;
}

float TrackandModesManager::actualTrackTimeMark() const {
  return static_cast<float>(TuningValues::GetInt("time_track_" + std::to_string(CurrentTrack())));
}

}  // namespace tq
