#include "race/FinishRaceOption.h"

#include "game_data/DataManager.h"
#include "game_data/DrivingButtons.h"
#include "game_data/LoadingMenu.h"
#include "game_data/ModeRace.h"
#include "game_data/StoreKeys.h"
#include "game_data/TuningValues.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/audio/MusicSource.h"
#include "platform/input/Input.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"
#include "race/RaceUi.h"
#include "race/ReplayPlayer.h"
#include "race/StartRace.h"
#include "race/TrackHalfLapTrigger.h"
#include "race/TrackLapTrigger.h"
#include "services/AdmobManager.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/PlayServicesManager.h"
#include "vehicle/MobileControls.h"

namespace tq {

using raceui::SetText;
using raceui::Show;

namespace {

void BannerOn() {
  if (AdmobManager* ads = AdmobManager::Instance())
    if (TuningValues::IsEnabled(tuning::kBannerEnabled)) ads->ShowBanner();
}

void BannerOff() {
  if (AdmobManager* ads = AdmobManager::Instance())
    if (TuningValues::IsEnabled(tuning::kBannerEnabled)) ads->HideBanner();
}

void ShowOverlay() {
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->ShowLoadingMenu();
}

}  // namespace

void FinishRaceOption::Awake() {
  popUpActive = PopUpType::InGame;
  if (store_keys::kSoundOn.Get() == 1) SoundOn();
  else SoundOff();
}

void FinishRaceOption::Update() {
  // A replay has its own pause; the race's keys and pads stay out of it.
  if (ReplayPlayer::Watching()) return;
  const PadState* pad = Input::firstPad();
  if (Input::state().firstPadDisconnected()) pausePending_ = true;
  if (pausePending_) PauseWhenRacing();
  const bool pause = bindings_.get().Down(DriveAction::Pause, pad);
  const bool back = Input::GetKeyDown(kBackKey);
  if (popUpActive == PopUpType::ConfigurationPopUp) {
    if (back || pause || Input::AnyPadButtonDown(PadButton::B)) CloseConfiguration();
  } else if (popUpActive == PopUpType::InGame && (back || pause)) {
    SceneObject* bar = topUI.get();
    if (bar && bar->activeSelf()) ShowConfiguration();
  }
}

void FinishRaceOption::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && !ReplayPlayer::Watching()) PauseWhenRacing();
}

void FinishRaceOption::PauseWhenRacing() {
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

void FinishRaceOption::ShowConfiguration() {
  const DataManager* data = DataManager::Instance();
  if (data && data->actualMode == ModeValue(ModeRace::Free))
    if (UIButton* b = restarButton.get()) b->interactable = false;
  if (store_keys::kUserGaveConsent.Get() == 1) Show(revokeButton, true);
  if (popUpActive != PopUpType::ConfigurationPopUp) {
    const SceneObject* bar = topUI.get();
    const SceneObject* panel = carControlUI.get();
    topWasShown_ = bar && bar->activeSelf();
    controlsWereShown_ = panel && panel->activeSelf();
  }
  Show(topUI, false);
  Show(carControlUI, false);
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
  if (SceneObject* panel = carControlUI.get())
    if (auto* controls = panel->GetComponent<MobileControls>()) controls->ResetControls();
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
  if (SceneObject* o = startRace.get())
    if (auto* start = o->GetComponent<StartRace>()) start->Restart();
  popUpActive = PopUpType::InGame;
}

void FinishRaceOption::NextRace() {
  Show(RewardCoins, false);
  if (DataManager* data = DataManager::Instance()) data->nextRace();
  RetryRace();
}

void FinishRaceOption::RestartRace() {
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
  if (ads && ads->IsRewardedVideoReady()) ads->ShowRewardedAd();
}

void FinishRaceOption::ShowPrivacyPolice() {
  Application::OpenURL(ServiceHub::Get().build().Get("privacy_policy_url"));
}

void FinishRaceOption::RevokeConsent() {
  store_keys::kUserGaveConsent.Set(0);
  Application::Quit();
}

void FinishRaceOption::NextDrivingButtons() {
  const DrivingButtons::Choice next = DrivingButtons::Next(DrivingButtons::Get());
  DrivingButtons::Set(next);
  if (SceneObject* b = drivingButtonsButton.get())
    if (SceneObject* label = b->FindChild("Text")) SetText(label, DrivingButtons::Caption(next));
}

void FinishRaceOption::ShowLeaderboard() {
  if (PlayServicesManager* games = PlayServicesManager::Instance()) games->ShowLeaderboardUI();
}

void FinishRaceOption::ShowAchievement() {
  if (PlayServicesManager* games = PlayServicesManager::Instance()) games->ShowAchievementsUI();
}

}  // namespace tq
