/*
 * Each frame Update asks NextButton for the one button to press now, lets the reaction time build
 * up while there is one, then clicks it. NextButton works from cached references to three screens
 * and calls FindScreens to refill them after a scene load, or at growing intervals while one is
 * missing. The screens are tried in a fixed order: consent pop-up, house ad, games-service screen.
 */
#include "services/Autoplayer.h"

#include <algorithm>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"
#include "services/GDPRManager.h"
#include "services/GamesServiceScreen.h"
#include "services/HouseAdScreen.h"

namespace tq {

void Autoplayer::Awake() { ClaimInstance(this, Survive::Yes); }

namespace {
// Both limits count frames, not seconds. While a screen stays missing, the gap between searches
// goes 30, 60, 120, 240, 480, 960 and then stays at 960.
constexpr int kFirstRetryFrames = 30;
constexpr int kLongestRetryFrames = 960;
}  // namespace

void Autoplayer::FindScreens() {
  Engine& e = Engine::Current();
  if (e.sceneLoadCount() != searchedAtLoad_) {
    searchedAtLoad_ = e.sceneLoadCount();
    framesBetweenSearches_ = kFirstRetryFrames;
  } else {
    framesBetweenSearches_ = std::min(framesBetweenSearches_ * 2, kLongestRetryFrames);
  }
  // Only empty references are looked up, so a repeated search costs nothing for screens already
  // found.
  if (!gdpr_) gdpr_ = e.FindObjectOfType<Client::Managers::GDPRManager>();
  if (!ads_) ads_ = e.FindObjectOfType<HouseAdScreen>();
  if (!gamesScreens_) gamesScreens_ = e.FindObjectOfType<GamesServiceScreen>();
  framesSinceSearch_ = 0;
}

UIButton* Autoplayer::NextButton(std::string& what) {
  const bool missing = !gdpr_ || !ads_ || !gamesScreens_;
  // The frame counter moves only while a screen is missing and no new scene has loaded. A scene
  // load triggers the search at once, whatever the counter says.
  if (Engine::Current().sceneLoadCount() != searchedAtLoad_ ||
      (missing && ++framesSinceSearch_ >= framesBetweenSearches_))
    FindScreens();
  // An active pop-up with an accept button ends the choice here, so the screens below wait until
  // it is gone.
  if (auto* gdpr = gdpr_.get()) {
    SceneObject* popUp = gdpr->GDPRPopUp.get();
    if (popUp && popUp->activeInHierarchy())
      if (SceneObject* accept = popUp->FindDescendant("AcceptButton")) {
        what = "the consent pop-up's Accept";
        return accept->GetComponent<UIButton>();
      }
  }
  if (auto* ads = ads_.get()) {
    // A reward video is watched to the end before it is closed.
    const AdScreen& onShow = ServiceHub::Get().ads().screen();
    // True only for a reward video whose reward is still open. Other kinds of ad may be closed
    // straight away.
    const bool watching = onShow.kind == AdScreenKind::RewardVideo && !onShow.rewarded;
    if (!watching)
      if (UIButton* close = ads->closeButton()) {
        what = "the house ad's close button";
        return close;
      }
  }
  if (auto* screens = gamesScreens_.get())
    if (UIButton* close = screens->closeButton()) {
      what = "the games-service screen's close button";
      return close;
    }
  return nullptr;
}

void Autoplayer::Update() {
  std::string what;
  UIButton* button = NextButton(what);
  if (!button) {
    waited_ = 0.f;
    return;
  }
  // Unscaled time keeps the wait independent of the game's time scale. At the default 0.5 seconds
  // and 60 frames a second, the press comes after about 30 frames. A frame without a button sets
  // the wait back to zero.
  waited_ += Time::unscaledDeltaTime();
  if (waited_ < reactionSeconds) return;
  // Cleared before the click, so a button that stays on screen gets another full wait before it is
  // pressed again.
  waited_ = 0.f;
  ++presses_;
  Log::Info("Autoplay: pressing " + what);
  button->Click();
}

}  // namespace tq
