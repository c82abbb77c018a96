/*
 * Handles pause, restart, sound and leaving the race, and decides when each may run. Update turns
 * keys, pad and back presses into calls of the same methods the on-screen buttons use, so both
 * ways behave alike. The pop-up state, the stopped time scale and the car held in pausedCar_
 * belong together: ShowConfiguration sets them and CloseConfiguration undoes them. RestartRace and
 * NextRace both end in RetryRace, which resets counters and screens before StartRace takes over.
 */
#include "race/FinishRaceOption.h"

#include "front_end/SettingsPanels.h"
#include "game_data/DataManager.h"
#include "game_data/LoadingMenu.h"
#include "game_data/ModeRace.h"
#include "game_data/StoreKeys.h"
#include "game_data/TuningValues.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/audio/MusicSource.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIFocusScope.h"
#include "race/RaceUi.h"
#include "race/ReplayPlayer.h"
#include "race/StartRace.h"
#include "race/TrackHalfLapTrigger.h"
#include "race/TrackLapTrigger.h"
#include "race/TrackManager.h"
#include "services/AdmobManager.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/PlayServicesManager.h"
#include "services/PrivacyPanel.h"
#include "vehicle/MobileControls.h"
#include "vehicle/Vehicle.h"

namespace tq {

using raceui::BannerOff;
using raceui::BannerOn;
using raceui::SetText;

namespace {

void ShowOverlay() {
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->ShowLoadingMenu();
}

}  // namespace

void FinishRaceOption::Awake() {
  // The stored choice is applied through the same two methods the buttons use, which also write it
  // back: 1 plays, and any other value ends up stored as 0.
  popUpActive = PopUpType::InGame;
  if (store_keys::kSoundOn.Get() == 1) SoundOn();
  else SoundOff();
}

void FinishRaceOption::Update() {
  // A replay has its own pause; the race's keys and pads stay out of it.
  if (ReplayPlayer::Watching()) return;
  const PadState* pad = Input::firstPad();
  if (Input::state().firstPadDisconnected()) pausePending_ = true;
  // Tried again each frame while pending, since PauseWhenRacing sets the flag again as long as the
  // top bar is hidden.
  if (pausePending_) PauseWhenRacing();
  // A screen on top (an ad, the policy, a games-service screen, the loading
  // overlay, an Options or Controls panel) has the keys to itself; the back
  // key reaches the race only when none took it.
  const UIFocusScope* top = UIFocusNavigator::TopScope();
  const bool covered = (top && top->takesBack()) || SettingsPanelOpen();
  const bool pause = !covered && bindings_.get().Down(DriveAction::Pause, pad);
  const bool back = UIFocusNavigator::BackForScene() && !SettingsPanelOpen();
  // The restart key is the pause's Restart without the pause: same counts
  // reset, same interstitial request. A free ride has none, and the finish
  // pop-up offers its own Retry only where a retry is allowed.
  const DataManager* data = DataManager::Instance();
  const SceneObject* finish = FinishUI.get();
  if (!covered && !(finish && finish->activeSelf()) && bindings_.get().Down(DriveAction::Restart, pad) && data &&
      data->actualMode != ModeValue(ModeRace::Free)) {
    RestartRace();
    return;
  }
  if (popUpActive == PopUpType::ConfigurationPopUp) {
    if (back || pause) CloseConfiguration();
  } else if (popUpActive == PopUpType::InGame && (back || pause)) {
    SceneObject* bar = topUI.get();
    // With the top bar hidden the key press is dropped, not remembered, unlike a lost pad or lost
    // focus.
    if (bar && bar->activeSelf()) ShowConfiguration();
  }
}

void FinishRaceOption::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && !ReplayPlayer::Watching()) PauseWhenRacing();
}

void FinishRaceOption::PauseWhenRacing() {
  // Cleared first and set again only at the end, so a request that finds the pop-up open or the
  // race finished is forgotten.
  pausePending_ = false;
  if (popUpActive != PopUpType::InGame) return;
  SceneObject* bar = topUI.get();
  SceneObject* finish = FinishUI.get();
  if (finish && finish->activeSelf()) return;  // nothing left to pause
  if (bar && bar->activeSelf()) ShowConfiguration();
  else pausePending_ = true;
}

void FinishRaceOption::SoundOn() {
  Show(soundOn, true);
  Show(soundOff, false);
  store_keys::kSoundOn.Set(1);
  if (MusicSource* music = musicInGame.get()) music->Play();
}

void FinishRaceOption::SoundOff() {
  Show(soundOn, false);
  Show(soundOff, true);
  store_keys::kSoundOn.Set(0);
  if (MusicSource* music = musicInGame.get()) music->Stop();
}

Vehicle* FinishRaceOption::PlayerCar() {
  TrackManager* tracks = TrackManager::Instance();
  SceneObject* car = tracks ? tracks->car.get() : nullptr;
  return Vehicle::OfCar(car);
}

void FinishRaceOption::ShowConfiguration() {
  const DataManager* data = DataManager::Instance();
  // Matches the restart key in Update, which is ignored in a free ride too.
  if (data && data->actualMode == ModeValue(ModeRace::Free))
    if (UIButton* b = restarButton.get()) b->interactable = false;
  if (store_keys::kUserGaveConsent.Get() == 1) Show(revokeButton, true);
  // A second call while the pop-up is open must not record again: the bars are hidden by then, so
  // closing would leave them hidden and the car without its controls.
  if (popUpActive != PopUpType::ConfigurationPopUp) {
    const SceneObject* bar = topUI.get();
    const SceneObject* panel = carControlUI.get();
    topWasShown_ = bar && bar->activeSelf();
    controlsWereShown_ = panel && panel->activeSelf();
    // Keys and pad buttons that work the pop-up (Space, A) must not reach
    // the car and make it jump the moment the race goes on.
    pausedCar_ = {};
    // Only a car that could be driven is remembered, so closing the pause never hands control to
    // one that did not have it before.
    if (Vehicle* car = PlayerCar(); car && car->controllable) {
      car->controllable = false;
      pausedCar_ = Ref<Vehicle>(car);
    }
  }
  Show(topUI, false);
  Show(carControlUI, false);
  // Whatever leaves the pop-up must set this back to 1: CloseConfiguration, RestartRace and
  // BacktoMenu each do.
  Time::setTimeScale(0.f);
  BannerOn();
  Show(configPopUp, true);
  popUpActive = PopUpType::ConfigurationPopUp;
}

void FinishRaceOption::CloseConfiguration() {
  BannerOff();
  Show(configPopUp, false);
  Time::setTimeScale(1.f);
  Show(topUI, topWasShown_);
  Show(carControlUI, controlsWereShown_);
  // A button still held when the panel was hidden may never report its release, so its state is
  // cleared before the car listens again.
  if (SceneObject* panel = carControlUI.get())
    if (auto* controls = panel->GetComponent<MobileControls>()) controls->ResetControls();
  if (Vehicle* car = pausedCar_.get()) car->controllable = true;
  pausedCar_ = {};
  popUpActive = PopUpType::InGame;
}

void FinishRaceOption::RetryRace() {
  BannerOff();
  TrackHalfLapTrigger::lapComplete();
  if (SceneObject* lt = LapTrigger.get())
    if (auto* counter = lt->GetComponent<TrackLapTrigger>()) counter->restartOponentLapCount();
  ShowOverlay();
  SetText(lapCountDisplay, "1");
  Show(carControlUI, false);
  Show(topUI, false);
  Show(RewardCoins, false);
  Show(FinishUI, false);
  // StartRace comes after the hiding above; the other way round, these lines could hide what it
  // has just put up.
  if (SceneObject* o = startRace.get())
    if (auto* start = o->GetComponent<StartRace>()) start->Restart();
  popUpActive = PopUpType::InGame;
}

void FinishRaceOption::NextRace() {
  Show(RewardCoins, false);
  // DataManager has to move on before RetryRace, which then treats the next race just like a
  // repeat.
  if (DataManager* data = DataManager::Instance()) data->nextRace();
  RetryRace();
}

void FinishRaceOption::RestartRace() {
  // The pause leaves the scale at 0, and game time would stand still in the new race.
  Time::setTimeScale(1.f);
  Show(configPopUp, false);
  RetryRace();
}

void FinishRaceOption::BacktoMenu() {
  BannerOff();
  Time::setTimeScale(1.f);
  Show(configPopUp, false);
  ShowOverlay();
  Engine::Current().LoadScene("Menu");
}

void FinishRaceOption::ShowRewardAd() {
  if (FirebaseAnalyticsManager* analytics = FirebaseAnalyticsManager::Instance())
    analytics->LogEvent("rewardFinishRace");
  AdmobManager* ads = AdmobManager::Instance();
  // Without a loaded video the press does nothing more than log the event.
  if (ads && ads->IsRewardedVideoReady()) ads->ShowRewardedAd();
}

void FinishRaceOption::ShowPrivacyPolice() { PrivacyPanel::Open(); }

void FinishRaceOption::RevokeConsent() {
  // Saved before quitting; ShowConfiguration offers the button only while the stored value is 1.
  store_keys::kUserGaveConsent.Set(0);
  Application::Quit();
}

void FinishRaceOption::ShowLeaderboard() {
  if (PlayServicesManager* games = PlayServicesManager::Instance()) games->ShowLeaderboardUI();
}

void FinishRaceOption::ShowAchievement() {
  if (PlayServicesManager* games = PlayServicesManager::Instance()) games->ShowAchievementsUI();
}

}  // namespace tq
