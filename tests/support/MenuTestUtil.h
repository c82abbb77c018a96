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
#include "platform/service_hub/ServiceHub.h"
#include "platform/testing/Harness.h"
#include "platform/ui/UIButton.h"
#include "support/ServiceTestUtil.h"

namespace tq::menutest {

using Pop = ButtonOption::PopUpType;

// A build with store pages (the default build has none).
inline void GiveStorePages() {
  ServiceHub::Get().build().Set("store_page_url", "https://store.example/torquella");
  ServiceHub::Get().build().Set("new_game_store_url", "https://store.example/next-game");
}

// Steps the carousel until `car` is in the centre.
inline bool StepCarouselTo(Harness& h, CarSelection& cars, int car) {
  for (int i = 0; i < 10 && cars.carSelected != car; ++i) {
    h.RunFrames(12);
    cars.CarAtLeft();
  }
  h.RunFrames(12);
  return cars.carSelected == car;
}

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
  // Seven wins in this run: the rate prompt comes instead of the buttons.
  bool WaitRatePrompt() {
    DataManager::Instance()->racesWonsInSession = 7;
    return h_.RunUntil([this] { return menu().popUp() == Pop::RatePopUp; }, 120);
  }
  bool WaitIdleCarousel() {
    return h_.RunUntil([this] { return cars().selector() && !cars().selector()->IsInitializing(); }, 300);
  }
  bool StepTo(int car) { return StepCarouselTo(h_, cars(), car); }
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
