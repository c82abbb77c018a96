#pragma once
// A developer aid (--menu-preview NAME): once the menu is up, puts it into
// one named state so that a screenshot shows it: "main", "selection",
// "tracks", "locked" (car 1 with its price), "video" (car 2 with its video
// progress), "config", "adinfo", "exit", "reward", "noreward", "nocoins",
// "rate", "thanks", "newgame".

#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace tq {

class ButtonOption;

class MenuPreview : public Component {
 public:
  std::string state = "main";

  static const std::vector<std::string>& States();

  void Awake() override;
  void Update() override;

 private:
  Routine Drive(ButtonOption* menu);
  bool started_ = false;
};

}  // namespace tq
