/*
 * Passes typed keys on to the settings store, supplying each key's default and repairing values
 * out of range.
 */
#include "game_data/StoreKeys.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

std::int32_t StoreKey::Get() const { return Settings::GetInt(name, missing); }

void StoreKey::Set(std::int32_t value) const { Settings::SetInt(name, value); }

std::int32_t StoreKey::GetInRange(std::int32_t lo, std::int32_t hi) const {
  const std::int32_t v = Get();
  if (v >= lo && v <= hi) return v;
  Log::Warning("Settings: " + name + " = " + std::to_string(v) + " is out of range; back to " +
               std::to_string(missing));
  // Written back so the next read passes without another warning: a volume of 250 becomes 100.
  Set(missing);
  return missing;
}

}  // namespace tq
