#include "game_data/TuningValues.h"

#include <limits>
#include <mutex>
#include <set>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/service_hub/ServiceHub.h"

namespace tq {

namespace {

constexpr int kLaps[kTrackCount] = {1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 2, 1, 3, 2, 3};
constexpr int kTimes[kTrackCount] = {90, 150, 90, 90, 90, 90, 90, 150, 75, 75, 75, 65, 125, 140, 145, 110, 130, 140};
constexpr int kCarCash[kCarCount] = {0, 400, 700, 1000, 1500};
constexpr int kCarReward[kCarCount] = {0, 0, 5, 0, 10};

std::vector<std::pair<std::string, ConfigDefault>> BuildTable() {
  std::vector<std::pair<std::string, ConfigDefault>> t;
  auto add = [&](std::string k, std::int64_t v) { t.emplace_back(std::move(k), ConfigDefault{v}); };
  add("type_rate", 0);
  add("notification_enabled", 1);
  add("banner_enabled", 1);
  add("reward_enabled", 1);
  add("interstitial_enabled", 1);
  add("ads_frequency", 1);
  add("frequency_race_rate", 7);
  add("crosspromo_newgame_enabled", 0);
  add("crosspromo_newgame_frequency", 5);
  add("rate_reward", 0);
  for (int n = 0; n < kTrackCount; ++n) add("laps_track_" + std::to_string(n), kLaps[n]);
  for (int n = 0; n < kTrackCount; ++n) add("time_track_" + std::to_string(n), kTimes[n]);
  add("cars_reward_active", 1);
  for (int n = 0; n < kCarCount; ++n) add("car" + std::to_string(n) + "_cant_cash", kCarCash[n]);
  for (int n = 0; n < kCarCount; ++n) add("car" + std::to_string(n) + "_cant_reward", kCarReward[n]);
  add("type_crosspromotion", 0);
  // The default promotion: the maker's store page with one picture (settings of the build).
  const BuildSettings& b = BuildSettings::Embedded();
  t.emplace_back("ads_crosspromo",
                 ConfigDefault{b.Get("crosspromo_default_store_url") + "|" + b.Get("crosspromo_default_image_url")});
  return t;
}

// One line per key and bad value, not one per read.
void WarnOnce(const std::string& key, const std::string& value, const std::string& why, const std::string& fallback) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  std::lock_guard<std::mutex> lock(mutex);
  if (!seen.insert(key + '\n' + value).second) return;
  Log::Warning("Tuning value " + key + " = '" + value + "' " + why + "; using the default " + fallback);
}

}  // namespace

const std::vector<std::pair<std::string, ConfigDefault>>& TuningValues::Defaults() {
  static const auto table = BuildTable();
  return table;
}

std::map<std::string, ConfigDefault> TuningValues::DefaultsMap() {
  const auto& t = Defaults();
  return {t.begin(), t.end()};
}

const ConfigDefault* TuningValues::DefaultOf(const std::string& key) {
  for (const auto& [k, v] : Defaults())
    if (k == key) return &v;
  return nullptr;
}

std::int32_t TuningValues::DefaultInt(const std::string& key) {
  const ConfigDefault* def = DefaultOf(key);
  const auto* n = def ? std::get_if<std::int64_t>(def) : nullptr;
  return n ? static_cast<std::int32_t>(*n) : 0;
}

std::int32_t TuningValues::GetInt(const std::string& key) {
  const ConfigDefault* def = DefaultOf(key);
  std::int64_t fallback = 0;
  if (def)
    if (const auto* n = std::get_if<std::int64_t>(def)) fallback = *n;
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return static_cast<std::int32_t>(fallback);
  const ConfigValue v = ServiceHub::Get().remoteConfig().GetValue(key);
  if (v.source() == ValueSource::Static) return static_cast<std::int32_t>(fallback);
  const auto n = v.LongValue();
  if (!n) {
    WarnOnce(key, v.StringValue(), "is not a whole number", std::to_string(fallback));
    return static_cast<std::int32_t>(fallback);
  }
  if (*n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max()) {
    WarnOnce(key, v.StringValue(), "does not fit in 32 bits", std::to_string(fallback));
    return static_cast<std::int32_t>(fallback);
  }
  return static_cast<std::int32_t>(*n);
}

std::string TuningValues::GetString(const std::string& key) {
  const ConfigDefault* def = DefaultOf(key);
  std::string fallback;
  if (def) {
    if (const auto* s = std::get_if<std::string>(def)) fallback = *s;
  }
  if (!Engine::CurrentOrNull()) return fallback;
  const ConfigValue v = ServiceHub::Get().remoteConfig().GetValue(key);
  if (v.source() == ValueSource::Static) return fallback;
  return v.StringValue();
}

}  // namespace tq
