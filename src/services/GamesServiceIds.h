#pragma once
// Identifiers of the game's games-service account (settings of the build).

#include <string>

namespace tq {

struct GamesServiceIds {
  static const std::string achievement_mode_completed;
  static const std::string leaderboard_score;
};

}  // namespace tq
