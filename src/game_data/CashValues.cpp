/*
 * Fills the price and reward tables in Start and answers lookups by index from them. Until Start
 * has run the tables are empty, so a lookup logs a warning and returns 0.
 */
#include "game_data/CashValues.h"

#include <string>

#include "game_data/TrackRules.h"
#include "game_data/TuningValues.h"
#include "platform/log/Log.h"

namespace tq {

namespace {
std::int32_t At(const std::vector<std::int32_t>& list, int i, const char* what) {
  // Negative indices must be caught before the cast to std::size_t, which would turn -1 into a
  // huge index.
  if (i < 0 || i >= static_cast<int>(list.size())) {
    Log::Warning(std::string("CashValues: no ") + what + " " + std::to_string(i));
    return 0;
  }
  return list[static_cast<std::size_t>(i)];
}
}  // namespace

void CashValues::Start() {
  std::vector<std::int32_t> reward(kCarCount), cash(kCarCount);
  for (int n = 0; n < kCarCount; ++n) reward[static_cast<std::size_t>(n)] = TuningValues::GetInt(tuning::CarReward(n));
  for (int n = 0; n < kCarCount; ++n) cash[static_cast<std::size_t>(n)] = TuningValues::GetInt(tuning::CarCash(n));
  carValuesList = cash;
  carCantRewardList = reward;
  // Emptied first because the loop appends; a reward's index is its position in kTrackRules.
  trackRewardList.clear();
  for (const TrackRules& t : kTrackRules) trackRewardList.push_back(t.reward);
}

std::int32_t CashValues::getCarValue(int car) const { return At(carValuesList, car, "car"); }
std::int32_t CashValues::getCarReward(int car) const { return At(carCantRewardList, car, "car"); }
std::int32_t CashValues::getTrackReward(int track) const { return At(trackRewardList, track, "track"); }

}  // namespace tq
