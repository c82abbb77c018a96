#include "game_data/BestTimes.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

std::string BestTimes::Key(Record record, std::int32_t track) {
  const char* prefix = record == Record::RaceTime  ? "BestTime_race_"
                       : record == Record::RaceLap ? "BestLap_race_"
                                                   : "BestTime_time_";
  return prefix + std::to_string(track);
}

std::int32_t BestTimes::Read(Record record, std::int32_t track) {
  const std::string key = Key(record, track);
  const std::int32_t ms = Settings::GetInt(key, 0);
  if (ms >= 0) return ms;
  // Hand-edited or damaged: the next win writes a real record over it.
  Log::Warning("Settings store: " + key + " = " + std::to_string(ms) + " is not a time; read as no record");
  return 0;
}

bool BestTimes::Offer(Record record, std::int32_t track, std::int32_t ms) {
  if (ms <= 0) return false;
  const std::int32_t best = Read(record, track);
  if (best > 0 && best <= ms) return false;
  Settings::SetInt(Key(record, track), ms);
  return true;
}

std::int32_t BestTimes::ToMilliseconds(double seconds) {
  if (!(seconds > 0.0)) return 0;
  const double ms = std::round(seconds * 1000.0);
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(ms < kMax ? ms : kMax);
}

std::string BestTimes::Format(std::int32_t ms, bool tenths) {
  if (ms <= 0) return tenths ? "-:--.-" : "-:--.--";
  const std::int32_t unit = tenths ? 100 : 10;
  const std::int32_t fraction = (ms % 1000) / unit;
  const std::int32_t seconds = ms / 1000;
  char buf[32];
  std::snprintf(buf, sizeof buf, tenths ? "%d:%02d.%01d" : "%d:%02d.%02d", seconds / 60, seconds % 60, fraction);
  return buf;
}

}  // namespace tq
