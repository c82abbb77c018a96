#pragma once
// How fast a race's opponents go, fixed when the race is built and never
// changed while it runs (no rubber band): the track's own pace (track data
// `opponentPace`, set against the free car so that the races get harder
// over the eighteen tracks) times the factor of the player's car below. A
// faster car meets faster opponents, but a little less than its own gain,
// and the less the further the track: a dearer car makes the races easier
// and never a formality. `torquella --headless --balance-report` measures
// what this comes to; tune here and with the tracks' paces.

#include "game_data/GameCounts.h"

namespace tq {

// A car's factor on the first track and on the last, in a straight line
// between.
struct CarOpponentPace {
  float first;
  float last;
};

// clang-format off
inline constexpr CarOpponentPace kCarOpponentPace[kCarCount] = {
    {1.000f, 1.000f},  // 0 Red Racer (the tracks' paces are set against it)
    {1.113f, 1.095f},  // 1 Blue Pickup
    {1.150f, 1.130f},  // 2 Green Buggy
    {1.205f, 1.166f},  // 3 Orange Scooter
    {1.355f, 1.312f},  // 4 Gold Supercar
};
// clang-format on

// The share of their own top speed the opponents drive at on track
// `track` (of pace `trackPace`) against car `car`.
inline float OpponentPace(float trackPace, int track, int car) {
  const CarOpponentPace& c = kCarOpponentPace[car >= 0 && car < kCarCount ? car : 0];
  const float along = static_cast<float>(track) / static_cast<float>(kTrackCount - 1);
  return trackPace * (c.first + (c.last - c.first) * along);
}

}  // namespace tq
