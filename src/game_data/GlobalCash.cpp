#include "game_data/GlobalCash.h"

#include <limits>
#include <string>

#include "game_data/StoreKeys.h"
#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

// A sum beyond the 32-bit range stops at its end instead of wrapping round
// (a huge reward must not turn the balance negative).
std::int32_t GlobalCash::AddClamped(std::int32_t a, std::int32_t b) {
  const std::int64_t s = static_cast<std::int64_t>(a) + b;
  if (s > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (s < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(s);
}

void GlobalCash::Start() { TotalCash = store_keys::kSavedCash.Get(); }

void GlobalCash::Update() { CashValue = TotalCash; }

void GlobalCash::increaseCash(std::int32_t newcash) {
  TotalCash = AddClamped(TotalCash, newcash);
  store_keys::kSavedCash.Set(TotalCash);
}

void GlobalCash::payWinReward(std::int32_t reward) {
  increaseCash(reward);
  Settings::Save();
}

bool GlobalCash::pay(std::int32_t cost) {
  // Paying a negative cost would add coins.
  if (cost < 0) {
    Log::Warning("GlobalCash: refused to pay a negative cost of " + std::to_string(cost));
    return false;
  }
  if (TotalCash < cost) return false;
  TotalCash -= cost;
  store_keys::kSavedCash.Set(TotalCash);
  return true;
}

}  // namespace tq
