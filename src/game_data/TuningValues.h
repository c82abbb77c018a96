#pragma once
// The tuning values of the game: every key of the remote configuration with
// its default, and the readers. A value is read at the moment it is needed,
// as a 64-bit whole number used as a 32-bit one; a value that is not a whole
// number, or does not fit in 32 bits, reads as the key's default (with a log
// line), so a bad remote value never breaks a race.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game_data/GameCounts.h"
#include "platform/remote_config/RemoteConfig.h"

namespace tq {

class TuningValues {
 public:
  // All keys with their defaults, in table order (59 entries).
  static const std::vector<std::pair<std::string, ConfigDefault>>& Defaults();
  // The same as the table handed to the remote configuration service.
  static std::map<std::string, ConfigDefault> DefaultsMap();

  static std::int32_t GetInt(const std::string& key);
  // Enabled: the value equals 1.
  static bool IsEnabled(const std::string& key) { return GetInt(key) == 1; }
  static std::string GetString(const std::string& key);
  // The built-in default of a whole-number key (0 for an unknown key).
  static std::int32_t DefaultInt(const std::string& key);

 private:
  static const ConfigDefault* DefaultOf(const std::string& key);
};

}  // namespace tq
