#pragma once
// The "Menu" scene on its own under the test harness (no ad manager: the
// menu goes on at once as when no interstitial is ready), with helpers to
// reach its parts.

#include <gtest/gtest.h>

#include <string>

#include "front_end/ButtonOption.h"
#include "front_end/CarSelection.h"
#include "front_end/MenuText.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "platform/testing/Harness.h"
#include "platform/ui/UIButton.h"
#include "support/ServiceTestUtil.h"

namespace tq::menutest {

using Pop = ButtonOption::PopUpType;

class MenuScene {
 public:
  explicit MenuScene(Harness& h, int car = 0, std::vector<std::string> args = {}) : h_(h) {
    testutil::RegisterGameWith(h.engine(), std::move(args));
    h.engine().LoadSceneNow("Menu");
    DataManager::Instance()->actualCar = car;
  }
  ButtonOption& menu() const { return *h_.engine().FindObjectOfType<ButtonOption>(); }
  CarSelection& cars() const { return *menu().carousel(); }
  GlobalCash& cash() const { return *DataManager::Instance()->sceneObject()->GetComponent<GlobalCash>(); }
  // Runs until the main menu buttons are up (true) or 5 s have gone.
  bool WaitMainMenu() {
    return h_.RunUntil([this] { return menu().popUp() == Pop::MainMenu && Shown(menu().MenuButtons); }, 300);
  }
  bool WaitIdleCarousel() {
    return h_.RunUntil([this] { return cars().selector() && !cars().selector()->IsInitializing(); }, 300);
  }
  // Steps the carousel until `car` is in the centre.
  bool StepTo(int car) {
    for (int i = 0; i < 10 && cars().carSelected != car; ++i) {
      h_.RunFrames(12);
      cars().CarAtLeft();
    }
    h_.RunFrames(12);
    return cars().carSelected == car;
  }
  void Back() {
    h_.TapKey(KeyCode::Escape);
    h_.RunFrames(2);
  }
  std::string Label(const Ref<SceneObject>& o) const { return menutext::Get(o.get()); }
  UIButton* Control(const Ref<SceneObject>& root, const std::string& name) const {
    SceneObject* o = root ? root->FindDescendant(name) : nullptr;
    return o ? o->GetComponent<UIButton>() : nullptr;
  }

 private:
  Harness& h_;
};

}  // namespace tq::menutest
