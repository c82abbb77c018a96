#pragma once
// The tuning values of the game: every key of the remote configuration with
// its kind, its default and the smallest value the game can use, and the
// readers. A value is read at the moment it is needed, as a 64-bit whole
// number used as a 32-bit one. A value that is not a whole number, does not
// fit in 32 bits or lies outside the key's usable range reads as the key's
// default (with a log line), so a bad remote value never breaks a race or
// hands out coins. The same range holds for values a replay carries.
//
// Readers name keys through the constants of `tuning`, so a misspelt key does
// not compile; a key built from a name that is not in the table logs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game_data/GameCounts.h"
#include "platform/remote_config/RemoteConfig.h"

namespace tq {

struct TuningKey {
  explicit TuningKey(std::string n) : name(std::move(n)) {}
  std::string name;
};

namespace tuning {
// Ads and prompts.
inline const TuningKey kTypeRate{"type_rate"};
inline const TuningKey kNotificationEnabled{"notification_enabled"};
inline const TuningKey kBannerEnabled{"banner_enabled"};
inline const TuningKey kRewardEnabled{"reward_enabled"};
inline const TuningKey kInterstitialEnabled{"interstitial_enabled"};
inline const TuningKey kAdsFrequency{"ads_frequency"};
inline const TuningKey kFrequencyRaceRate{"frequency_race_rate"};
inline const TuningKey kCrosspromoNewgameEnabled{"crosspromo_newgame_enabled"};
inline const TuningKey kCrosspromoNewgameFrequency{"crosspromo_newgame_frequency"};
inline const TuningKey kRateReward{"rate_reward"};
// Tracks.
inline TuningKey LapsTrack(int track) { return TuningKey("laps_track_" + std::to_string(track)); }
inline TuningKey TimeTrack(int track) { return TuningKey("time_track_" + std::to_string(track)); }
// Cars.
inline const TuningKey kCarsRewardActive{"cars_reward_active"};
inline TuningKey CarCash(int car) { return TuningKey("car" + std::to_string(car) + "_cant_cash"); }
inline TuningKey CarReward(int car) { return TuningKey("car" + std::to_string(car) + "_cant_reward"); }
// Cross-promotion.
inline const TuningKey kTypeCrosspromotion{"type_crosspromotion"};
inline const TuningKey kAdsCrosspromo{"ads_crosspromo"};
}  // namespace tuning

class TuningValues {
 public:
  // How a key is read.
  enum class Kind {
    Whole,    // a whole number
    Switch,   // on when the value equals 1
    NotZero,  // a switch that is on for every value but 0
    Text,
  };
  struct Entry {
    std::string key;
    Kind kind;
    ConfigDefault value;
    // The smallest usable value and what a smaller one would be, for the log.
    std::optional<std::int32_t> minimum;
    const char* tooSmall = "";
    // The largest usable value (the whole 32-bit range when not given).
    std::optional<std::int32_t> maximum;
  };

  // Every key in table order (59 entries).
  static const std::vector<Entry>& Table();
  // All keys with their defaults, in table order.
  static const std::vector<std::pair<std::string, ConfigDefault>>& Defaults();
  // The same as the table handed to the remote configuration service.
  static std::map<std::string, ConfigDefault> DefaultsMap();

  static std::int32_t GetInt(const TuningKey& key);
  // A switch: a Switch key is on when it equals 1, a NotZero key when not 0.
  static bool IsEnabled(const TuningKey& key);
  static std::string GetString(const TuningKey& key);
  // The built-in default of a whole-number key (0 for an unknown key).
  static std::int32_t DefaultInt(const TuningKey& key);

  // Why `value` is not usable for `key` (not in the table, text, or out of
  // its range), or nullopt when it is.
  static std::optional<std::string> Unusable(const std::string& key, std::int64_t value);

  // While a replay plays, the whole-number values its race was recorded
  // with stand in for the remote ones (keys it does not name read as usual).
  static void SetReplayValues(const std::vector<std::pair<std::string, std::int32_t>>& values);
  static void ClearReplayValues();

 private:
  // `quiet`: a key that is not in the table, or of the other kind, is not logged.
  static const Entry* Find(const TuningKey& key, bool wantText, bool quiet = false);
};

}  // namespace tq
