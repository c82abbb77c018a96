#pragma once
// One row of a world leaderboard, as the games server keeps it and the game
// shows it.

#include <cstdint>
#include <string>

namespace tq {

struct BoardRow {
  std::int64_t rank = 0;
  std::int64_t player = 0;
  std::string name;
  std::int32_t ms = 0;
  std::int32_t car = 0;
  std::int64_t result = 0;
};

}  // namespace tq
