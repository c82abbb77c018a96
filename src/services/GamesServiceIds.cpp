/*
 * Reads both identifiers once, during static initialisation, so static initialisers in other
 * source files cannot rely on them.
 */
#include "services/GamesServiceIds.h"

#include "platform/build_settings/BuildSettings.h"

namespace tq {

const std::string GamesServiceIds::achievement_mode_completed =
    BuildSettings::Embedded().Get("achievement_race_mode_completed");
const std::string GamesServiceIds::leaderboard_score = BuildSettings::Embedded().Get("leaderboard_score");

}  // namespace tq
