/*
 * Puts the menu into the state named by `state`, mostly through the ButtonOption methods that the
 * menu's own buttons call. Update looks for the menu on every frame and, once popUp() holds a
 * value, sets started_ and starts Drive, so a run drives the menu once. Drive is a routine because
 * the car table and the mode screen take several frames to settle. "main" and "rate" have no
 * branch in Drive: the first needs nothing, the second is prepared in Update.
 */
#include "front_end/MenuPreview.h"

#include "front_end/ButtonOption.h"
#include "front_end/CarSelection.h"
#include "game_data/DataManager.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/ui/UIButton.h"

namespace tq {

const std::vector<std::string>& MenuPreview::States() {
  static const std::vector<std::string> states = {"main",     "selection", "tracks",      "locked",      "video",
                                                  "config",   "adinfo",    "exit",        "reward",      "noreward",
                                                  "nocoins",  "rate",      "thanks",      "newgame",     "options",
                                                  "controls", "privacy",   "leaderboard", "achievements"};
  return states;
}

// Survives scene loads together with started_, so coming back to the menu does not drive it a
// second time.
void MenuPreview::Awake() { sceneObject()->DontDestroyOnLoad(); }

void MenuPreview::Update() {
  if (started_) return;
  // Seven wins in this run bring the rate prompt by themselves.
  if (state == "rate" || state == "thanks")
    if (DataManager* data = DataManager::Instance()) data->racesWonsInSession = 7;
  ButtonOption* menu = Engine::Current().FindObjectOfType<ButtonOption>();
  if (!menu || !menu->popUp()) return;
  started_ = true;
  Log::Info("Menu preview: " + state);
  StartRoutine(Drive(menu));
}

Routine MenuPreview::Drive(ButtonOption* menu) {
  // Any use of the menu after a co_await goes through ref, since the menu can be destroyed while
  // the routine waits; the raw pointer serves the branches that never suspend.
  Ref<ButtonOption> ref(menu);
  if (state == "selection" || state == "tracks") {
    menu->SelectCar();
    if (state == "tracks") {
      // A destroyed menu also ends the wait.
      co_await WaitUntil{[ref] { return !ref || ref->popUp() == ButtonOption::PopUpType::ModePopUp; }};
      if (ref) ref->showLevelRace();
    }
  } else if (state == "locked" || state == "video" || state == "nocoins") {
    const int car = state == "video" ? 2 : 1;
    while (ref) {
      CarSelection* cars = ref->carousel();
      if (!cars) co_return;
      // While the selector is still initializing no step is asked for; the loop looks again next
      // frame.
      if (!cars->selector()->IsInitializing()) {
        if (cars->carSelected == car) break;
        cars->CarAtLeft();
      }
      co_await NextFrame{};
    }
    if (ref && state == "nocoins") ref->UnlockCar();
  } else if (state == "config" || state == "adinfo" || state == "options" || state == "controls" ||
             state == "privacy" || state == "leaderboard" || state == "achievements") {
    menu->ShowConfiguration();
    if (state == "adinfo") menu->ShowAdInfo();
    if (state == "privacy") menu->ShowPrivacyPolice();
    if (state == "leaderboard") menu->ShowLeaderboard();
    if (state == "achievements") menu->ShowAchievement();
    // These two buttons open panels without a ButtonOption method, so they are found by name and
    // clicked.
    if (state == "options" || state == "controls")
      if (SceneObject* popUp = menu->configPopUp.get())
        if (SceneObject* b = popUp->FindDescendant(state == "options" ? "OptionsButton" : "ControlsButton"))
          if (auto* button = b->GetComponent<UIButton>()) button->Click();
  } else if (state == "exit") {
    menu->ShowExitGame();
  } else if (state == "reward") {
    menu->onAdRewardClosed(true);
  } else if (state == "noreward") {
    menu->showRewardVideo();
  } else if (state == "thanks") {
    // A stand-in page, opened nowhere: the thanks come on the return.
    ServiceHub::Get().build().Set("store_page_url", "https://store.invalid/torquella");
    // Reports success without opening a browser.
    Application::SetUrlOpener([](const std::string&) { return true; });
    if (menu->popUp() == ButtonOption::PopUpType::RatePopUp) menu->OpenStore();
    Engine::Current().SetFocus(false);
    Engine::Current().SetFocus(true);
  } else if (state == "newgame") {
    menu->ShowNewGamePopUp();
  }
}

}  // namespace tq
