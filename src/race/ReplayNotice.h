#pragma once
// Tells the player why a replay is not played (damaged, or recorded with
// another version of the game) over whatever the screen shows next: the
// reason for a few seconds, then it goes.

#include <string>

#include "platform/scene/Component.h"

namespace tq {

class ReplayNotice : public Component {
 public:
  float seconds = 8.f;

  // Puts a notice with `reason` on the screen (in the scene being built).
  static void Show(const std::string& reason);

  void Update() override;

 private:
  float shown_ = 0.f;
};

}  // namespace tq
