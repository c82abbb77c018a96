#pragma once
// One recorded race: what it started from and, frame by frame, what the
// player did. The engine repeats a race exactly for the same start, frame
// times and inputs, so this is all a replay needs; the car's poses ride
// along a few times a second for the ghost and to notice a replay that no
// longer plays as it was recorded.
//
// The file format (little-endian, documented in race/REPLAYS.md) is read
// with every length and count checked against what is left, and a CRC-32
// over the whole file, so a truncated or damaged file is refused with a
// reason instead of being played.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "vehicle/Vehicle.h"

namespace tq {

// One engine frame of the race.
struct ReplayFrame {
  double frameTime = 0.0;  // wall seconds given to the frame
  float timeScale = 1.f;   // 0 while the race was paused
  VehicleControls controls;
  bool operator==(const ReplayFrame&) const = default;
};

// Where the player's car was after one frame.
struct ReplayPose {
  std::uint32_t frame = 0;  // index into the frames
  Vec3 position;            // the vehicle object
  Quat rotation;            // the visual model (heading, and its lean on the ground)
};

class Replay {
 public:
  static constexpr std::uint16_t kFormat = 1;
  // Bigger files are not read at all.
  static constexpr std::size_t kMaxFileBytes = 32u << 20;

  // What the race started from.
  std::uint64_t fingerprint = 0;  // SimulationFingerprint of the track when recorded
  std::string gameVersion;
  std::int64_t recordedAt = 0;  // seconds since 1970
  std::uint64_t launchSeed = 0;
  std::uint64_t raceSeed = 0;  // the generator is seeded with this at the build
  std::int32_t mode = 0;
  std::int32_t track = 0;
  std::int32_t car = 0;
  std::int32_t opponents[2] = {-1, -1};  // templates drawn for a race
  Engine::Timeline start;                // the engine's timeline at the build
  std::int32_t coinsBefore = 0;          // the player's coins at the build
  std::int32_t lockBefore = 0;           // the next track's lock key of the mode, at the build
  // The whole-number tuning values in force, by key.
  std::vector<std::pair<std::string, std::int32_t>> tuning;

  // Frames after the build's frame: the start interstitial was over in
  // frame `countdownFrame` (0: the build's own frame), the car handed over
  // in `goFrame`, the race finished in `finishFrame`.
  std::uint32_t countdownFrame = 0;
  std::optional<std::uint32_t> goFrame;
  std::optional<std::uint32_t> finishFrame;
  bool won = false;
  std::int32_t raceMs = 0;  // race or trial time of a finished race
  std::string result;       // the result line of the finish
  // Milliseconds after the hand-over at which the car passed each
  // checkpoint, in the order passed (laps one after the other).
  std::vector<std::uint32_t> splits;

  std::vector<ReplayFrame> frames;
  std::vector<ReplayPose> poses;

  bool finished() const { return finishFrame.has_value(); }
  // Game seconds from the build to the end of frame `frame` (frames with a
  // time scale of 0 add nothing).
  double GameTimeAt(std::uint32_t frame) const;

  std::string Encode() const;
  // The CRC-32 that closes a file, over the bytes before it.
  static std::uint32_t Checksum(std::string_view bytes);
  // nullopt with `error` set when the bytes are not a whole replay.
  static std::optional<Replay> Decode(std::string_view bytes, std::string& error);
};

}  // namespace tq
