#pragma once
// How many tracks, player cars and start places the game has. Every table
// indexed by track or car is sized from these.

namespace tq {

inline constexpr int kTrackCount = 18;
inline constexpr int kCarCount = 5;
// Places on a track's start grid: the opponents start from the first two,
// the player from the last.
inline constexpr int kGridSize = 5;

}  // namespace tq
