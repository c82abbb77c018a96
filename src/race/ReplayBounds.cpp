/*
 * Turns a mode and a time limit into limits on game seconds, frames and physics steps, and holds a
 * decoded replay against them. Check goes from cheap range tests to the tuning values, then uses
 * the time limit found in those values to bound the frames, the race time and the checkpoint
 * times. The first broken rule ends the work with a phrase that fits after the name of a replay.
 */
#include "race/ReplayBounds.h"

#include <cmath>
#include <limits>
#include <set>

#include "game_data/GameCounts.h"
#include "game_data/ModeRace.h"
#include "game_data/TuningValues.h"
#include "race/Replay.h"
#include "vehicle/CarTemplates.h"

namespace tq {

// The first entry with the key's name and a usable value wins. An unusable value is passed over,
// so the default stands in for it even when CheckTuning has not run.
std::int32_t ReplayBounds::TimeLimit(std::int32_t track, const Tuning& tuning) {
  const TuningKey key = tuning::TimeTrack(track);
  for (const auto& [name, value] : tuning)
    if (name == key.name && !TuningValues::Unusable(name, value)) return value;
  return TuningValues::DefaultInt(key);
}

// A trial limit of 120 gives 30 + 120 + 5 = 155 seconds, unless kMaxRaceSeconds is lower. A
// negative limit counts as 0.
double ReplayBounds::MaxGameSeconds(std::int32_t mode, std::int32_t timeLimitSeconds) {
  if (mode != ModeValue(ModeRace::Time)) return kMaxRaceSeconds;
  const double trial = kStartSeconds + std::max<double>(timeLimitSeconds, 0.0) + kFinishSeconds;
  return std::min(trial, kMaxRaceSeconds);
}

// Seconds are rounded up to a whole number before the multiplication, so 155 seconds allow 155,000
// frames.
std::uint64_t ReplayBounds::MaxFrames(std::int32_t mode, std::int32_t timeLimitSeconds) {
  return static_cast<std::uint64_t>(std::ceil(MaxGameSeconds(mode, timeLimitSeconds))) * kMaxFramesPerSecond;
}

std::uint64_t ReplayBounds::MaxPhysicsSteps(std::int32_t mode, std::int32_t timeLimitSeconds, double fixedStep) {
  // Written as a negation so that NaN gives 0 too, as zero and negative steps do, and the division
  // below is never reached with them.
  if (!(fixedStep > 0.0)) return 0;
  // The recording may overrun its bound by its last frame (at most a second).
  return static_cast<std::uint64_t>(std::ceil((MaxGameSeconds(mode, timeLimitSeconds) + 1.0) / fixedStep));
}

std::optional<std::string> ReplayBounds::CheckTuning(const Tuning& tuning) {
  if (tuning.size() > TuningValues::Table().size()) return "it holds more tuning values than the game has";
  // The views point into the keys of the tuning list, which outlives the set.
  std::set<std::string_view> seen;
  for (const auto& [key, value] : tuning) {
    if (!seen.insert(key).second) return "it holds the tuning value " + key + " twice";
    if (const auto why = TuningValues::Unusable(key, value))
      return "its tuning value " + key + " = " + std::to_string(value) + " " + *why;
  }
  return std::nullopt;
}

std::optional<std::string> ReplayBounds::Check(const Replay& r) {
  if (r.mode < 0 || r.mode > ModeValue(ModeRace::Free) || r.track < 0 || r.track >= kTrackCount || r.car < 0 ||
      r.car >= kCarCount)
    return "its mode, track or car is out of range";
  for (std::int32_t o : r.opponents)
    if (o < -1 || o >= kOpponentCount) return "an opponent is out of range";
  if (r.recordedAt < 0 || r.recordedAt > kMaxRecordedAt) return "its recording time is out of range";
  const auto& s = r.start;
  // Each range is stated as what must hold and then negated, because a NaN fails every comparison
  // and is refused this way.
  if (!(s.time >= 0.0 && s.time <= kMaxStartSeconds && s.unscaledTime >= 0.0 && s.unscaledTime <= kMaxStartSeconds &&
        s.accumulator >= 0.0 && s.accumulator < 1.0 && s.frameCount >= 0 && s.frameCount <= kMaxStartCount &&
        s.physicsStepCount >= 0 && s.physicsStepCount <= kMaxStartCount))
    return "its start clocks are not valid";
  if (const auto why = CheckTuning(r.tuning)) return why;

  // Read only after CheckTuning has passed, since the recorded limit decides how long the replay
  // may be.
  const std::int32_t limit = TimeLimit(r.track, r.tuning);
  if (r.frames.size() > MaxFrames(r.mode, limit)) return "it has more frames than any race";
  const double maxSeconds = MaxGameSeconds(r.mode, limit);
  double gameTime = 0.0;
  for (const ReplayFrame& f : r.frames) {
    // Tested before this frame's time is added, so the last frame may carry the sum past the
    // bound.
    if (gameTime > maxSeconds) return "it lasts longer than any race";
    if (!(f.frameTime > 0.0 && f.frameTime <= 1.0 && f.timeScale >= 0.f && f.timeScale <= 100.f &&
          std::isfinite(f.controls.speed) && std::isfinite(f.controls.rotate)))
      return "a frame's time or controls are out of range";
    // The product is rounded to float before it joins the double sum. A paused frame adds 0 and is
    // held back only by the frame count above.
    gameTime += static_cast<double>(static_cast<float>(f.frameTime * f.timeScale));
  }
  // Marks count frames from 1, with 0 for the build's own frame, so a mark equal to the number of
  // frames is still valid.
  const std::size_t frames = r.frames.size();
  if (r.countdownFrame > frames || (r.goFrame && *r.goFrame > frames) || (r.finishFrame && *r.finishFrame > frames))
    return "a marked frame lies past its last frame";
  const double maxMs = (maxSeconds + 1.0) * 1000.0;
  if (r.raceMs < 0 || r.raceMs > maxMs) return "its race time is out of range";
  if (r.splits.size() > kMaxSplits) return "it has more checkpoint times than any race";
  for (std::uint32_t split : r.splits)
    if (split > maxMs) return "a checkpoint time is out of range";
  // Starting at 0 refuses a pose for frame 0 and makes the frame numbers strictly rising: 5, 10,
  // 15 passes, 5, 5 does not.
  std::uint64_t lastPose = 0;
  for (const ReplayPose& p : r.poses) {
    if (p.frame <= lastPose || p.frame > frames) return "its poses are not in the order of its frames";
    lastPose = p.frame;
    if (!(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z)))
      return "a pose is not a position";
  }
  return std::nullopt;
}

}  // namespace tq
