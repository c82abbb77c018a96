#pragma once
// The outcome of the race just finished, as one JSON line: mode, track,
// car, position (race), won, the finish pop-up's headline, coins before and
// after, the track-lock key written and its value, the race time in game
// seconds and the frames run. Read from the race scene once its race clock
// has stopped (the finish or the time over); a replay prints the same line
// from the same point of the same frame.

#include <cstdint>
#include <string>

namespace tq {

struct RaceResult {
  std::int32_t mode = 0;
  std::int32_t track = 0;
  std::int32_t car = 0;
  std::int32_t position = 0;  // race mode only
  bool won = false;
  std::string headline;
  std::int32_t coinsBefore = 0;
  std::int32_t coinsAfter = 0;
  std::string lockKey;  // empty unless won
  std::int32_t lockValue = 0;
  double raceTime = 0.0;
  std::int64_t frames = 0;

  // The race scene now; the coins at the build are the caller's.
  static RaceResult Read(std::int32_t coinsBefore);
  std::string ToJson() const;
  // The line closed by the run's simulated seconds per wall second (which
  // differ from run to run, so lines are compared without them).
  static std::string WithSimSpeed(std::string line, double simPerWall);

  // Where the player's car and the opponents are: position and rotation,
  // x y z and x y z w, of each car there is.
  struct Poses {
    float values[3][7] = {};
    int cars = 0;
    // Exactly, in hexadecimal floats: what a replay must reach bit for bit.
    std::string ToString() const;
  };
  static Poses CarPosesNow();
  static std::string PosesNow() { return CarPosesNow().ToString(); }

  // The latest result line of this run (the recorder's or a replay's, at
  // their finish); the serial goes up with each.
  static void Publish(const std::string& line);
  static const std::string& published();
  static int publishedSerial();
};

}  // namespace tq
