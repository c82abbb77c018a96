#pragma once
// The most a recorded race can be, which every replay read from outside is
// held to before anything of it is allocated or played: its length in game
// time and in frames (from the track's time limit, the countdown and the
// finish, or the longest recording), its clocks and counters, its coins and
// its tuning values (the tuning table's ranges). The recorder stops at the
// same bounds, so every file it writes is inside them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_data/TrackRules.h"

namespace tq {

class Replay;

class ReplayBounds {
 public:
  using Tuning = std::vector<std::pair<std::string, std::int32_t>>;

  // A recording ends after this much game time from the build (kept up to
  // there); also the longest time trial the tuning table allows.
  static constexpr double kMaxRaceSeconds = kLongestRaceSeconds;
  // Game time of a time trial before the hand-over (the start interstitial
  // and the countdown) and after its clock ran out.
  static constexpr double kStartSeconds = 30.0;
  static constexpr double kFinishSeconds = 5.0;
  // Frames per second of game time, on average: far above any window's
  // rate. Paused frames add no game time and count against it too.
  static constexpr std::uint64_t kMaxFramesPerSecond = 1000;
  // The engine's counters and clocks at the build: years of play at any
  // rate, far from where adding a recording's frames could overflow.
  static constexpr std::int64_t kMaxStartCount = std::int64_t{1} << 48;
  static constexpr double kMaxStartSeconds = 1e12;
  // Checkpoint times of one recording (99 laps of the longest track).
  static constexpr std::size_t kMaxSplits = 100'000;
  // Seconds since 1970 of the last second of year 9999.
  static constexpr std::int64_t kMaxRecordedAt = 253'402'300'799;

  // The time trial's limit in seconds on `track` with `tuning` in force (the
  // recorded value, or the default when the recording has none).
  static std::int32_t TimeLimit(std::int32_t track, const Tuning& tuning);
  // Game seconds from the build a recording of `mode` can hold.
  static double MaxGameSeconds(std::int32_t mode, std::int32_t timeLimitSeconds);
  // Frames a recording of `mode` can hold.
  static std::uint64_t MaxFrames(std::int32_t mode, std::int32_t timeLimitSeconds);
  // Physics steps those frames can run at `fixedStep` seconds a step.
  static std::uint64_t MaxPhysicsSteps(std::int32_t mode, std::int32_t timeLimitSeconds, double fixedStep);

  // Why the tuning values cannot be from a recording of this game (a key
  // it does not have, one twice, a value outside the key's range), or
  // nullopt.
  static std::optional<std::string> CheckTuning(const Tuning& tuning);
  // Why `replay` (decoded) is not what this game records: any of the
  // bounds above broken. nullopt when it is within all of them.
  static std::optional<std::string> Check(const Replay& replay);
};

}  // namespace tq
