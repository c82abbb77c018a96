/*
 * Plays the menu by finding the one button worth pressing now and clicking it after a short wait.
 * NextControl() looks at the pop-ups first, then the track screen, then the car table, and changes
 * nothing itself. Update() asks it again every frame, so the wait starts over whenever the answer
 * changes.
 */
#include "front_end/MenuAutoplayer.h"

#include "front_end/ButtonOption.h"
#include "front_end/CarSelection.h"
#include "game_data/GameCounts.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"

namespace tq {

namespace {

// Returns a button only if a player could press it: its root is shown, it is active in the
// hierarchy and it is interactable. Otherwise null.
UIButton* Control(const Ref<SceneObject>& root, const char* name) {
  if (!Shown(root)) return nullptr;
  SceneObject* o = root->FindDescendant(name);
  if (!o || !o->activeInHierarchy()) return nullptr;
  UIButton* b = o->GetComponent<UIButton>();
  return b && b->interactable ? b : nullptr;
}

}  // namespace

void MenuAutoplayer::Awake() { ClaimInstance(this, Survive::Yes); }

UIButton* MenuAutoplayer::NextControl(std::string& what) const {
  ButtonOption* bo = Engine::Current().FindObjectOfType<ButtonOption>();
  if (!bo) return nullptr;
  // Pop-ups first: each is closed the quickest way back to the menu.
  const struct {
    const Ref<SceneObject>* popUp;
    const char* control;
    const char* what;
  } closers[] = {
      {&bo->ratePopUp, "LaterButton", "the rate prompt's later"},
      {&bo->newGamePopUp, "NoButton", "the new-game prompt's no thanks"},
      {&bo->tanksRewardedPopUp, "OkButton", "the thanks pop-up's OK"},
      {&bo->rewardPopUp, "OkButton", "the reward pop-up's OK"},
      {&bo->noRewardPopUpReady, "OkButton", "the no-video pop-up's OK"},
      {&bo->noCoinsPopUp, "CloseButton", "the no-coins pop-up's close"},
      {&bo->infoAd, "OkButton", "the ad information's OK"},
      {&bo->configPopUp, "CloseButton", "the settings' close"},
      {&bo->quitPopUp, "NoButton", "the quit pop-up's stay"},
  };
  // Array order is priority: with two pop-ups open, the earlier entry is closed first.
  for (const auto& c : closers)
    if (UIButton* b = Control(*c.popUp, c.control)) {
      what = c.what;
      return b;
    }
  if (Shown(bo->trackSelectionUI)) {
    if (UIButton* b = Control(bo->modeSelection, "RaceModeButton")) {
      what = "race mode";
      return b;
    }
    if (Shown(bo->trackRaceSelection))
      for (int k = kTrackCount - 1; k >= 0; --k) {
        const std::string name = (k < 10 ? "Track0" : "Track") + std::to_string(k);
        if (UIButton* b = Control(bo->trackRaceSelection, name.c_str())) {
          what = "track " + std::to_string(k + 1);
          return b;
        }
      }
    // With the track screen up but nothing to press, it waits instead of falling through to the
    // car table.
    return nullptr;
  }
  if (bo->popUp() != ButtonOption::PopUpType::MainMenu || !Shown(bo->MenuButtons)) return nullptr;
  const CarSelection* cars = bo->carousel();
  // The carousel refuses steps while the selector initializes, so a press now would be lost.
  if (cars && cars->selector() && cars->selector()->IsInitializing()) return nullptr;
  if (UIButton* b = Control(bo->MenuButtons, "CarSelectionButton")) {
    what = "the car's select";
    return b;
  }
  // A locked car in the centre: step on to the next one.
  if (UIButton* b = Control(bo->MenuButtons, "CarRightButton")) {
    what = "the next car";
    return b;
  }
  return nullptr;
}

void MenuAutoplayer::Update() {
  std::string what;
  UIButton* b = NextControl(what);
  // A different button, or none, restarts the wait. last_ is only compared, never dereferenced.
  if (!b || b != last_) {
    waited_ = 0.f;
    last_ = b;
    if (!b) return;
  }
  // At 0.1 s a frame, the default 0.6 s wait takes about six frames.
  waited_ += Time::unscaledDeltaTime();
  if (waited_ < reactionSeconds) return;
  waited_ = 0.f;
  // Forgetting the button makes one that stays on screen wait the full time again before its next
  // press. It is done before Click(), which may change the screen.
  last_ = nullptr;
  Log::Info("Autoplay: pressing " + what);
  b->Click();
}

}  // namespace tq
