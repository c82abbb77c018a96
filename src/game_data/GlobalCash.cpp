#include "game_data/GlobalCash.h"

#include <limits>

#include "platform/settings/SettingsStore.h"

namespace tq {

namespace {
constexpr const char* kSavedCash = "SavedCash";

// A sum beyond the 32-bit range stops at its end instead of wrapping round
// (a huge reward must not turn the balance negative).
std::int32_t AddClamped(std::int32_t a, std::int32_t b) {
  const std::int64_t s = static_cast<std::int64_t>(a) + b;
  if (s > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (s < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(s);
}
}  // namespace

void GlobalCash::Start() { TotalCash = Settings::GetInt(kSavedCash, 0); }

void GlobalCash::Update() { CashValue = TotalCash; }

void GlobalCash::increaseCash(std::int32_t newcash) {
  TotalCash = AddClamped(TotalCash, newcash);
  Settings::SetInt(kSavedCash, TotalCash);
}

void GlobalCash::payWinReward(std::int32_t reward) {
  increaseCash(reward);
  Settings::Save();
}

bool GlobalCash::pay(std::int32_t cost) {
  if (TotalCash < cost) return false;
  TotalCash = AddClamped(TotalCash, cost == std::numeric_limits<std::int32_t>::min() ? 0 : -cost);
  Settings::SetInt(kSavedCash, TotalCash);
  return true;
}

}  // namespace tq
