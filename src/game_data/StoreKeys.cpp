/*
 * Forwards reads and writes to Settings, supplying the key's own missing value.
 */
#include "game_data/StoreKeys.h"

#include "platform/settings/SettingsStore.h"

namespace tq {

std::int32_t StoreKey::Get() const { return Settings::GetInt(name, missing); }

void StoreKey::Set(std::int32_t value) const { Settings::SetInt(name, value); }

}  // namespace tq
