/*
 * Judges a claimed result in two steps. Precheck holds the claim against fixed limits and the
 * decoded replay without running the game; Play runs the simulation and compares what came out.
 * Both return the reason for a refusal, or nullopt when they find none. TuningInForce supplies the
 * laps and time limit that a replay must have been driven with.
 */
#include "server/ResultVerifier.h"

#include <limits>

#include "game_data/GameCounts.h"
#include "game_data/ModeRace.h"
#include "game_data/TuningValues.h"

namespace tq::server {

std::int32_t ResultVerifier::TuningInForce(const std::string& key) const {
  const TuningKey k(key);
  const std::int32_t fallback = TuningValues::DefaultInt(k);
  const auto it = s_.remoteConfig.find(key);
  if (it == s_.remoteConfig.end() || !it->is_number_integer()) return fallback;
  // Read as 64 bits so that a number too large is noticed: cut to 32 bits, 4294967299 would pass
  // as 3.
  const auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return fallback;
  // A value under the table's minimum gives the default, not the minimum.
  for (const TuningValues::Entry& e : TuningValues::Table())
    if (e.key == key && e.minimum && v < *e.minimum) return fallback;
  return static_cast<std::int32_t>(v);
}

std::optional<std::string> ResultVerifier::Precheck(const ResultClaim& claim, const std::string& bytes,
                                                    Replay& replay) const {
  if (claim.mode != ModeValue(ModeRace::Race) && claim.mode != ModeValue(ModeRace::Time))
    return "only races and time trials have leaderboards";
  if (claim.track < 0 || claim.track >= kTrackCount) return "there is no such track";
  if (claim.car < 0 || claim.car >= kCarCount) return "there is no such car";
  if (claim.ms <= 0) return "a time is a positive number of milliseconds";
  // The size is checked before decoding, so the decoder is not given more than maxReplayBytes.
  if (bytes.size() > s_.maxReplayBytes) return "the replay is larger than the server takes";
  std::string error;
  auto decoded = Replay::Decode(bytes, error);
  if (!decoded) return "the replay cannot be read: " + error;
  replay = std::move(*decoded);
  if (replay.mode != claim.mode) return "the replay is of another mode";
  if (replay.track != claim.track) return "the replay is of another track";
  if (replay.car != claim.car) return "the replay is of another car";
  // The race's shape comes with the replay: it must be the one every game
  // is given, or a race of no laps would win.
  const std::string laps = tuning::LapsTrack(claim.track).name, time = tuning::TimeTrack(claim.track).name;
  std::int32_t replayLaps = 0, replayTime = 0;
  // Counts the keys found, which tells a missing key from one whose value is 0: a replay that
  // lists only its laps ends at 1 and is refused.
  int named = 0;
  for (const auto& [key, value] : replay.tuning) {
    if (key == laps) replayLaps = value, ++named;
    if (key == time) replayTime = value, ++named;
  }
  if (named != 2 || replayLaps != TuningInForce(laps) || replayTime != TuningInForce(time))
    return "the replay was driven with other laps or another time limit than this server's";
  // Its length was held to what a race on the track can be as it was read.
  return std::nullopt;
}

std::optional<std::string> ResultVerifier::Play(const ResultClaim& claim, const std::string& bytes) const {
  const ReplayOutcome o = ReplayCheck::Run(s_.program, bytes, s_.workDir, s_.checkSeconds);
  if (!o.played) return o.reason;
  // These come from the simulation's own report; Precheck compared only what the file says of
  // itself.
  if (o.mode != claim.mode || o.track != claim.track || o.car != claim.car)
    return "the replay plays another race than the one claimed";
  if (!o.won) return "the replay is not a win";
  // The times must agree to the millisecond: 61234 claimed against 61235 played is refused.
  if (o.ms != claim.ms)
    return "the replay gives a time of " + std::to_string(o.ms) + " ms, not " + std::to_string(claim.ms) + " ms";
  return std::nullopt;
}

}  // namespace tq::server
