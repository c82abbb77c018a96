#pragma once
// The built-in player of --autoplay: presses what a player would press, a
// moment after it appears (the consent pop-up's accept button, the close
// button of a house ad once its reward is earned, the games-service screens'
// close controls), so headless runs go all the way through the game.

#include <string>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Ref.h"

namespace Client::Managers {
class GDPRManager;
}
#include "platform/scene/Component.h"

namespace tq {

class UIButton;
class HouseAdScreen;
class GamesServiceScreen;

class Autoplayer : public Component, public KeepFirstInstance<Autoplayer> {
 public:
  float reactionSeconds = 0.5f;

  void Awake() override;
  void Update() override;

  int presses() const { return presses_; }

 private:
  UIButton* NextButton(std::string& what);
  // The screens it watches, found again after each scene load rather than
  // searched for every frame. One still missing (a scene without the
  // consent pop-up) is looked for again less and less often: each search
  // walks the whole scene.
  void FindScreens();
  Ref<::Client::Managers::GDPRManager> gdpr_;
  Ref<HouseAdScreen> ads_;
  Ref<GamesServiceScreen> gamesScreens_;
  int searchedAtLoad_ = -1;
  int framesSinceSearch_ = 0;
  int framesBetweenSearches_ = 0;
  float waited_ = 0.f;
  int presses_ = 0;
};

}  // namespace tq
