#pragma once
// What a player's name on the world leaderboard may hold: ASCII letters,
// digits, spaces and - _ ., at most kMaxLength, no space at either end.
// The games server refuses any other name and the game shows only these,
// so a name is never markup or a control character wherever it appears.

#include <cstddef>

namespace tq::player_name {

inline constexpr std::size_t kMaxLength = 20;

constexpr bool Allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || c == '.';
}

}  // namespace tq::player_name
