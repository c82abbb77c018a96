#pragma once
// The player's best times per track, kept in the settings store as whole
// milliseconds (the store holds integers only; keys in StoreKeys.h):
//   "BestTime_race_" + N  the fastest won race on track N, all laps
//   "BestLap_race_" + N   the fastest lap driven in a won race on track N
//   "BestTime_time_" + N  the fastest won time trial on track N
// A missing key, or a stored value that is not a positive time, means no
// record yet. Records are written together with the win that set them.

#include <cstdint>
#include <string>

namespace tq {

class BestTimes {
 public:
  enum class Record { RaceTime, RaceLap, TrialTime };

  static std::string Key(Record record, std::int32_t track);
  // Milliseconds, or 0 when the track has no such record.
  static std::int32_t Read(Record record, std::int32_t track);
  // Stores `ms` when it beats the record (or there is none); true when it did.
  // A time that is not positive is never a record.
  static bool Offer(Record record, std::int32_t track, std::int32_t ms);

  // Seconds of game time to whole milliseconds, clamped to the store's range.
  static std::int32_t ToMilliseconds(double seconds);
  // "1:02.35" (hundredths), or "1:02.3" with tenths = true; "-:--.--" for 0.
  static std::string Format(std::int32_t ms, bool tenths = false);
};

}  // namespace tq
