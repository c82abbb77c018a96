#pragma once
// How many tracks and player cars the game has. Every table indexed by
// track or car is sized from these.

namespace tq {

inline constexpr int kTrackCount = 18;
inline constexpr int kCarCount = 5;

}  // namespace tq
