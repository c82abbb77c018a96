#pragma once
// The built-in player of --autoplay: presses what a player would press, a
// moment after it appears (the consent pop-up's accept button, the close
// button of a house ad once its reward is earned, the games-service screens'
// close controls), so headless runs go all the way through the game.

#include <string>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class UIButton;

class Autoplayer : public Component, public KeepFirstInstance<Autoplayer> {
 public:
  float reactionSeconds = 0.5f;

  void Awake() override;
  void Update() override;

  int presses() const { return presses_; }

 private:
  UIButton* NextButton(std::string& what) const;
  float waited_ = 0.f;
  int presses_ = 0;
};

}  // namespace tq
