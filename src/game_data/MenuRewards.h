#pragma once
// The coins the menu's offers pay: a reward video, rating the game, and
// opening the maker's new game (once). The offers' texts name these.

#include <cstdint>

namespace tq {

inline constexpr std::int32_t kVideoRewardCoins = 100;
inline constexpr std::int32_t kRatingRewardCoins = 300;
inline constexpr std::int32_t kNewGameRewardCoins = 1000;

}  // namespace tq
