#pragma once
// The mode enumeration every race component shares (game_data/ModeRace.h), and the small mission
// spawner: a mission template with its own opponent. No scene of the game
// carries one at present; the game plays the same without it.

#include <cstdint>
#include <string>
#include <vector>

#include "game_data/ModeRace.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class RaceManager : public Component {
 public:
  using ModeRace = tq::ModeRace;

  std::string IACar;                   // template of the mission opponent
  std::vector<std::string> raceArray;  // mission templates carrying MissionRace
  std::vector<std::string> timeArray;  // mission templates carrying MissionTime
  Ref<SceneObject> actualRace;
  Ref<SceneObject> enemmy;

  void Start() override;

  void startNewGame(ModeRace modeRace, int numRace);
  void startNewGame() { startNewGame(ModeRace::Race, 0); }
  void restartGame();
};

}  // namespace tq
