/*
 * Reads, compares and writes record times under one store key per kind of record and track. Offer
 * compares through Read, so a negative stored value counts as no record and the next valid time
 * replaces it.
 */
#include "game_data/BestTimes.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "game_data/StoreKeys.h"
#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

namespace {
StoreKey KeyOf(BestTimes::Record record, std::int32_t track) {
  using Record = BestTimes::Record;
  const IndexedStoreKey& key = record == Record::RaceTime  ? store_keys::kBestTimeRace
                               : record == Record::RaceLap ? store_keys::kBestLapRace
                                                           : store_keys::kBestTimeTime;
  return key[track];
}
}  // namespace

std::string BestTimes::Key(Record record, std::int32_t track) { return KeyOf(record, track).name; }

std::int32_t BestTimes::Read(Record record, std::int32_t track) {
  const StoreKey key = KeyOf(record, track);
  const std::int32_t ms = key.Get();
  if (ms >= 0) return ms;
  // Hand-edited or damaged: the next win writes a real record over it.
  Log::Warning("Settings store: " + key.name + " = " + std::to_string(ms) + " is not a time; read as no record");
  return 0;
}

bool BestTimes::Offer(Record record, std::int32_t track, std::int32_t ms) {
  if (ms <= 0) return false;
  const std::int32_t best = Read(record, track);
  // A tie keeps the old record: against 62350 ms, 62350 is refused and 62349 is stored.
  if (best > 0 && best <= ms) return false;
  KeyOf(record, track).Set(ms);
  return true;
}

std::int32_t BestTimes::ToMilliseconds(double seconds) {
  // Written as a negation so that NaN also gives 0.
  if (!(seconds > 0.0)) return 0;
  const double ms = std::round(seconds * 1000.0);
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  // Clamped before the cast, since converting a double outside the integer's range is undefined.
  return static_cast<std::int32_t>(ms < kMax ? ms : kMax);
}

std::string BestTimes::Format(std::int32_t ms, bool tenths) {
  if (ms <= 0) return tenths ? "-:--.-" : "-:--.--";
  const std::int32_t unit = tenths ? 100 : 10;
  // Cut off, not rounded, so no carry into the seconds is needed: 59999 ms shows as "0:59.99", or
  // "0:59.9" in tenths.
  const std::int32_t fraction = (ms % 1000) / unit;
  const std::int32_t seconds = ms / 1000;
  char buf[32];
  std::snprintf(buf, sizeof buf, tenths ? "%d:%02d.%01d" : "%d:%02d.%02d", seconds / 60, seconds % 60, fraction);
  return buf;
}

}  // namespace tq
