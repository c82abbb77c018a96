#include "game_data/TuningValues.h"

#include <limits>
#include <mutex>
#include <set>
#include <unordered_map>

#include "game_data/TrackRules.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/service_hub/ServiceHub.h"

namespace tq {

namespace {

constexpr int kCarCash[kCarCount] = {0, 400, 700, 1000, 1500};

// Upper ends of the usable ranges: far beyond any sensible value, and low
// enough that lap counts, clocks in float seconds and sums of prices stay
// exact and within 32 bits.
constexpr std::int32_t kMaxTrackLaps = 99;
constexpr std::int32_t kMaxTuningPrice = 100'000'000;
constexpr std::int32_t kMaxTuningCount = 1'000'000;
constexpr int kCarReward[kCarCount] = {0, 0, 5, 0, 10};

using Kind = TuningValues::Kind;
using Entry = TuningValues::Entry;

std::vector<Entry> BuildTable() {
  std::vector<Entry> t;
  auto add = [&](const TuningKey& key, Kind kind, std::int64_t v, std::optional<std::int32_t> minimum = std::nullopt,
                 const char* tooSmall = "", std::optional<std::int32_t> maximum = std::nullopt) {
    t.push_back({key.name, kind, ConfigDefault{v}, minimum, tooSmall, maximum});
  };
  using namespace tuning;
  add(kTypeRate, Kind::Whole, 0);
  add(kNotificationEnabled, Kind::Switch, 1);
  add(kBannerEnabled, Kind::Switch, 1);
  add(kRewardEnabled, Kind::Switch, 1);
  add(kInterstitialEnabled, Kind::Switch, 1);
  add(kAdsFrequency, Kind::Whole, 1, std::nullopt, "", kMaxTuningCount);
  // Below 0 the rate prompt would greet a player who has not raced yet.
  add(kFrequencyRaceRate, Kind::Whole, 7, 0, "is negative", kMaxTuningCount);
  add(kCrosspromoNewgameEnabled, Kind::Switch, 0);
  add(kCrosspromoNewgameFrequency, Kind::Whole, 5, std::nullopt, "", kMaxTuningCount);
  add(kRateReward, Kind::Switch, 0);
  // With no lap the race could never end; with no second the time trial
  // would be over before it started. A trial longer than a recording could
  // not be kept as a replay.
  for (int n = 0; n < kTrackCount; ++n)
    add(LapsTrack(n), Kind::Whole, kTrackRules[n].laps, 1, "is below one lap", kMaxTrackLaps);
  for (int n = 0; n < kTrackCount; ++n)
    add(TimeTrack(n), Kind::Whole, kTrackRules[n].timeSeconds, 1, "is below one second", kLongestRaceSeconds);
  add(kCarsRewardActive, Kind::NotZero, 1);
  // A negative price would pay the player for a car, a negative count unlock
  // one with the first video.
  for (int n = 0; n < kCarCount; ++n)
    add(CarCash(n), Kind::Whole, kCarCash[n], 0, "is a negative price", kMaxTuningPrice);
  for (int n = 0; n < kCarCount; ++n)
    add(CarReward(n), Kind::Whole, kCarReward[n], 0, "is a negative count", kMaxTuningCount);
  add(kTypeCrosspromotion, Kind::Whole, 0);
  // The default promotion: the maker's store page with one picture (settings of the build).
  const BuildSettings& b = BuildSettings::Embedded();
  t.push_back({kAdsCrosspromo.name, Kind::Text,
               ConfigDefault{b.Get("crosspromo_default_store_url") + "|" + b.Get("crosspromo_default_image_url")},
               std::nullopt, "", std::nullopt});
  return t;
}

// One line per key and fault, not one per read.
void WarnOnce(const std::string& what, const std::string& line) {
  // The lock covers both the set and the log call, so threads that meet the same fault together
  // still produce one line.
  static std::mutex mutex;
  static std::set<std::string> seen;
  std::lock_guard<std::mutex> lock(mutex);
  if (seen.insert(what).second) Log::Warning(line);
}

// The value is part of the identity: a second bad value for the same key gets its own line, a
// repeat of the first does not.
void WarnBadValue(const std::string& key, const std::string& value, const std::string& why) {
  WarnOnce(key + '\n' + value, "Tuning value " + key + " = '" + value + "' " + why);
}

// A text entry has no whole number and yields 0 instead of throwing.
std::int64_t WholeDefault(const Entry& e) {
  const auto* n = std::get_if<std::int64_t>(&e.value);
  return n ? *n : 0;
}

}  // namespace

// Never changed once built, which keeps the Entry pointers in Find's index valid.
const std::vector<TuningValues::Entry>& TuningValues::Table() {
  static const auto table = BuildTable();
  return table;
}

const std::vector<std::pair<std::string, ConfigDefault>>& TuningValues::Defaults() {
  static const auto pairs = [] {
    std::vector<std::pair<std::string, ConfigDefault>> p;
    for (const Entry& e : Table()) p.emplace_back(e.key, e.value);
    return p;
  }();
  return pairs;
}

// The map sorts by key, so table order is lost here; use Defaults where the order matters.
std::map<std::string, ConfigDefault> TuningValues::DefaultsMap() {
  const auto& t = Defaults();
  return {t.begin(), t.end()};
}

const TuningValues::Entry* TuningValues::Find(const TuningKey& key, bool wantText, bool quiet) {
  static const auto index = [] {
    std::unordered_map<std::string, const Entry*> m;
    for (const Entry& e : Table()) m.emplace(e.key, &e);
    return m;
  }();
  const auto it = index.find(key.name);
  if (it == index.end()) {
    if (quiet) return nullptr;
    WarnOnce(key.name, "Unknown tuning key '" + key.name + "'; it reads as 0 and as empty text");
    return nullptr;
  }
  if ((it->second->kind == Kind::Text) != wantText && !quiet)
    WarnOnce(key.name + (wantText ? "\ntext" : "\nnumber"),
             "Tuning key " + key.name +
                 (wantText ? " holds a number but is read as text" : " holds text but is read as a number"));
  return it->second;
}

std::int32_t TuningValues::DefaultInt(const TuningKey& key) {
  const Entry* e = Find(key, false);
  return e ? static_cast<std::int32_t>(WholeDefault(*e)) : 0;
}

namespace {
std::unordered_map<std::string, std::int32_t>& ReplayValues() {
  static std::unordered_map<std::string, std::int32_t> values;
  return values;
}
}  // namespace

// Replaces the whole set, so nothing from an earlier replay lingers.
void TuningValues::SetReplayValues(const std::vector<std::pair<std::string, std::int32_t>>& values) {
  ReplayValues() = {values.begin(), values.end()};
}

void TuningValues::ClearReplayValues() { ReplayValues().clear(); }

std::optional<std::string> TuningValues::Unusable(const std::string& key, std::int64_t value) {
  const Entry* e = Find(TuningKey(key), false, true);
  if (!e) return "is not a tuning key of this game";
  if (e->kind == Kind::Text) return "holds text";
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return "does not fit in 32 bits";
  if (e->minimum && value < *e->minimum) return e->tooSmall;
  if (e->maximum && value > *e->maximum) return "is above " + std::to_string(*e->maximum);
  return std::nullopt;
}

std::int32_t TuningValues::GetInt(const TuningKey& key) {
  const Entry* e = Find(key, false);
  if (!e) return 0;
  const std::int64_t fallback = WholeDefault(*e);
  const auto def = static_cast<std::int32_t>(fallback);
  if (const auto it = ReplayValues().find(key.name); it != ReplayValues().end()) {
    // A replay's values were checked when it was read; this guards any other caller.
    if (const auto why = Unusable(key.name, it->second)) {
      WarnBadValue(key.name, std::to_string(it->second),
                   "of the replay " + *why + "; using " + std::to_string(fallback));
      return def;
    }
    return it->second;
  }
  if (!Engine::CurrentOrNull()) return def;
  const ConfigValue v = ServiceHub::Get().remoteConfig().GetValue(key.name);
  if (v.source() == ValueSource::Static) return def;
  const auto n = v.LongValue();
  if (!n) {
    WarnBadValue(key.name, v.StringValue(), "is not a whole number; using the default " + std::to_string(fallback));
    return def;
  }
  if (const auto why = Unusable(key.name, *n)) {
    // Read at race and menu events, not every frame: each use is logged.
    Log::Warning("Tuning value " + key.name + " = " + v.StringValue() + " " + *why + "; using " +
                 std::to_string(fallback));
    return def;
  }
  return static_cast<std::int32_t>(*n);
}

// The entry is needed only for its kind; GetInt supplies the value. An unknown key reads as 0 and
// is therefore off.
bool TuningValues::IsEnabled(const TuningKey& key) {
  const Entry* e = Find(key, false);
  const std::int32_t v = GetInt(key);
  return e && e->kind == Kind::NotZero ? v != 0 : v == 1;
}

std::string TuningValues::GetString(const TuningKey& key) {
  const Entry* e = Find(key, true);
  std::string fallback;
  if (e)
    if (const auto* s = std::get_if<std::string>(&e->value)) fallback = *s;
  if (!Engine::CurrentOrNull()) return fallback;
  const ConfigValue v = ServiceHub::Get().remoteConfig().GetValue(key.name);
  if (v.source() == ValueSource::Static) return fallback;
  return v.StringValue();
}

}  // namespace tq
