/*
 * Runs the menu's screens. Operations that change the screen switch scene objects on and off and
 * note the new screen in popUpActive, from which HandleBackKey picks what the back key does. Start
 * either shows an interstitial or calls its closing handler directly; that handler hides the
 * loading overlay and, after a short wait, ActiveButtons picks the first screen. SelectCar only
 * sets flags, and Update flies the camera and opens the mode screen on arrival. Mode and track are
 * stored in DataManager before LoadTrack changes the scene.
 */
#include "front_end/ButtonOption.h"

#include <cmath>

#include "front_end/CarSelection.h"
#include "front_end/MenuText.h"
#include "front_end/SettingsPanels.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/LoadingMenu.h"
#include "game_data/ModeRace.h"
#include "game_data/StoreKeys.h"
#include "game_data/TrackLocker.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"
#include "platform/ui/UIFocusNavigator.h"
#include "services/AdmobManager.h"
#include "services/PlayServicesManager.h"
#include "services/PrivacyPanel.h"

namespace tq {

GlobalCash* ButtonOption::Cash() const { return DataManager::Cash(); }

// Looked up afresh at each call. The result is null when the reference is empty or its object has
// no CarSelection, so callers test it.
CarSelection* ButtonOption::carousel() const {
  SceneObject* o = carSelection.get();
  return o ? o->GetComponent<CarSelection>() : nullptr;
}

void ButtonOption::Awake() {
  // Done in Awake because Start may already show an interstitial, whose closing is reported
  // through this listener. OnDestroy removes it again, or the ad manager would keep a pointer to a
  // destroyed component.
  if (AdmobManager* ads = AdmobManager::Instance()) ads->AddListener(this);
  Settings::Save();
  // A stored 1 means on and anything else means off. Both calls write the setting back, so it ends
  // up as 1 or 0.
  if (store_keys::kSoundOn.Get() == 1) SoundOn();
  else SoundOff();
}

void ButtonOption::Start() {
  AdmobManager* ads = AdmobManager::Instance();
  // With no ad ready the closing handler is called by hand. Otherwise nothing here would hide the
  // overlay or start ActiveButtons.
  if (ads && ads->IsInterstitialReady()) ads->ShowInterstitial();
  else onAdInterstitialClosed();
  // Home position for the flight back, and also the outward target when trackCameraPosition is not
  // set.
  if (Camera* cam = camera.get()) posicionOriginal = cam->transform().position();
}

void ButtonOption::OnDestroy() {
  if (AdmobManager* ads = AdmobManager::Instance()) ads->RemoveListener(this);
}

void ButtonOption::onAdInterstitialClosed() {
  if (PlayServicesManager* games = PlayServicesManager::Instance()) games->LoginGPS();
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->HideLoadingMenu();
  StartRoutine(ActiveButtons());
}

Routine ButtonOption::ActiveButtons() {
  co_await WaitForSeconds{0.5f};
  // One prompt at most: rating comes first, the new game only when no rating is due, and the plain
  // menu otherwise.
  if (IsRateReady()) {
    ShowRatePopUp();
  } else if (IsDownloadNewGameReady()) {
    ShowNewGamePopUp();
  } else {
    Show(MenuButtons, true);
    popUpActive = PopUpType::MainMenu;
  }
}

void ButtonOption::Update() {
  // Refreshed on each update, so code that changes the coins need not tell the label.
  if (UIText* label = CashDisplay.get())
    if (GlobalCash* cash = Cash()) label->text = menutext::Balance(cash->TotalCash);

  Camera* cam = camera.get();
  if (started && cam) {
    Transform& t = cam->transform();
    if (tableCamera) {
      const Vec3 target = trackCameraPosition ? trackCameraPosition->transform().position() : posicionOriginal;
      // Each call covers a share of the remaining gap, so the camera slows as it gets near. With a
      // step of 0.02 s the share is 3.5 x 0.02 = 0.07, or 7 percent of what is left.
      t.setPosition(Lerp(t.position(), target, 3.5f * Time::fixedDeltaTime()));
      // Arrival is judged on whole units of z, because easing only creeps up on its target. With
      // the mark at 6.9, a camera at 6.2 counts as there, while 5.9 does not. The test expects the
      // mark to lie at a greater z than home.
      const int camZ = static_cast<int>(std::trunc(t.position().z));
      const int markZ = static_cast<int>(std::trunc(target.z));
      if (camZ >= markZ && popUpActive != PopUpType::ModePopUp) {
        popUpActive = PopUpType::ModePopUp;
        StartRoutine(WaitTrackSelection());
      }
    } else {
      t.setPosition(Lerp(t.position(), posicionOriginal, 2.f * Time::fixedDeltaTime()));
    }
  }

  // The back key reaches the menu only when no screen above it took it.
  if (UIFocusNavigator::BackForScene() && !SettingsPanelOpen()) HandleBackKey();
}

void ButtonOption::HandleBackKey() {
  // On the way to the mode screen after SELECT: the key acts on the screen
  // the camera is flying to, as it would a moment later.
  if (tableCamera && (!popUpActive || *popUpActive == PopUpType::MainMenu)) {
    HideRaceMode();
    return;
  }
  // No screen has been chosen yet, as during the wait in ActiveButtons, so the key brings up the
  // main menu.
  if (!popUpActive) {
    Show(MenuButtons, true);
    popUpActive = PopUpType::MainMenu;
    return;
  }
  // Each PopUpType has its case and there is no default; a new value without one would leave the
  // back key doing nothing.
  switch (*popUpActive) {
    case PopUpType::MainMenu: ShowExitGame(); break;
    case PopUpType::ExitPopUp: CancelExitGame(); break;
    case PopUpType::ConfigurationPopUp: HideConfiguration(); break;
    case PopUpType::ModePopUp: HideRaceMode(); break;
    case PopUpType::RacePopUp: HideLevelRace(); break;
    case PopUpType::TimePopUp: HideLevelTime(); break;
    case PopUpType::RewardPopUp: HideRewardPopUp(); break;
    case PopUpType::NoRewardPopUp: HideNoReward(); break;
    case PopUpType::NoCoinsPopUp: HideNoCoins(); break;
    case PopUpType::RatePopUp: HideRatePopUp(); break;
    case PopUpType::ThanksRate: HideRewardedRatePopUp(); break;
    case PopUpType::NewGamePopUp: HideNewGamePopUp(); break;
  }
}

Routine ButtonOption::WaitTrackSelection() {
  Show(trackSelectionUI, true);
  co_await WaitForSeconds{0.1f};
}

void ButtonOption::SelectCar() {
  if (CarSelection* cars = carousel(); cars && !cars->getCarUnlocked()) return;  // never raced from the menu
  // This only starts the flight. The mode screen opens from Update on arrival, and until then
  // popUpActive keeps its old value, which HandleBackKey allows for.
  tableCamera = true;
  // Update leaves the camera alone until this is set. HideRaceMode clears tableCamera but not this
  // flag, because the flight home needs it.
  started = true;
  if (CarSelection* cars = carousel()) cars->selectCar();
  Show(MenuButtons, false);
}

// Also resets the screens inside the selection, with the mode choice on and the track lists off,
// so the next visit begins at the mode choice.
void ButtonOption::HideRaceMode() {
  tableCamera = false;
  Show(trackSelectionUI, false);
  Show(modeSelection, true);
  Show(trackRaceSelection, false);
  Show(trackTimeSelection, false);
  Show(MenuButtons, true);
  popUpActive = PopUpType::MainMenu;
}

void ButtonOption::showLevelRace() {
  if (DataManager* data = DataManager::Instance()) data->setActualMode(ModeValue(ModeRace::Race));
  Show(modeSelection, false);
  Show(trackRaceSelection, true);
  if (SceneObject* o = TrackLocking.get())
    if (TrackLocker* locker = o->GetComponent<TrackLocker>()) locker->RaceModeTracks();
  popUpActive = PopUpType::RacePopUp;
}

void ButtonOption::showLevelTime() {
  if (DataManager* data = DataManager::Instance()) data->setActualMode(ModeValue(ModeRace::Time));
  Show(modeSelection, false);
  Show(trackRaceSelection, true);
  if (SceneObject* o = TrackLocking.get())
    if (TrackLocker* locker = o->GetComponent<TrackLocker>()) locker->TimeModeTracks();
  popUpActive = PopUpType::TimePopUp;
}

void ButtonOption::HideLevelRace() {
  Show(trackRaceSelection, false);
  Show(modeSelection, true);
  popUpActive = PopUpType::ModePopUp;
}

// Both modes use the same track list, so closing it is the same work.
void ButtonOption::HideLevelTime() { HideLevelRace(); }

// Goes past the track list, so the track stored earlier stays in force.
void ButtonOption::StartFreeRide() {
  if (DataManager* data = DataManager::Instance()) data->setActualMode(ModeValue(ModeRace::Free));
  LoadTrack();
}

// The number is passed on unchecked, so callers must keep it within 0 to 17.
void ButtonOption::Track(int k) {
  if (DataManager* data = DataManager::Instance()) data->setActualTrack(k);
  LoadTrack();
}

void ButtonOption::Track00() { Track(0); }
void ButtonOption::Track01() { Track(1); }
void ButtonOption::Track02() { Track(2); }
void ButtonOption::Track03() { Track(3); }
void ButtonOption::Track04() { Track(4); }
void ButtonOption::Track05() { Track(5); }
void ButtonOption::Track06() { Track(6); }
void ButtonOption::Track07() { Track(7); }
void ButtonOption::Track08() { Track(8); }
void ButtonOption::Track09() { Track(9); }
void ButtonOption::Track10() { Track(10); }
void ButtonOption::Track11() { Track(11); }
void ButtonOption::Track12() { Track(12); }
void ButtonOption::Track13() { Track(13); }
void ButtonOption::Track14() { Track(14); }
void ButtonOption::Track15() { Track(15); }
void ButtonOption::Track16() { Track(16); }
void ButtonOption::Track17() { Track(17); }

void ButtonOption::LoadTrack() {
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->ShowLoadingMenu();
  // The literal must equal kHouseTrackScene, the name under which RegisterGame registers the race
  // scene.
  Engine::Current().LoadScene("HouseTrack");
}

void ButtonOption::ShowConfiguration() {
  Show(MenuButtons, false);
  Show(configPopUp, true);
  if (store_keys::kUserGaveConsent.Get() == 1) Show(revokeButton, true);
  OfferPage(rateUsControl, RatingAvailable());
  popUpActive = PopUpType::ConfigurationPopUp;
}

void ButtonOption::HideConfiguration() {
  Show(configPopUp, false);
  Show(MenuButtons, true);
  popUpActive = PopUpType::MainMenu;
}

void ButtonOption::RevokeConsent() {
  // Consent is withdrawn first and the game then quits, so play does not go on without it.
  store_keys::kUserGaveConsent.Set(0);
  Application::Quit();
}

void ButtonOption::ShowPrivacyPolice() { PrivacyPanel::Open(); }

void ButtonOption::LoginGPS() {
  if (PlayServicesManager* games = PlayServicesManager::Instance()) games->LoginGPS();
}

void ButtonOption::ShowLeaderboard() {
  if (PlayServicesManager* games = PlayServicesManager::Instance()) games->ShowLeaderboardUI();
}

void ButtonOption::ShowAchievement() {
  if (PlayServicesManager* games = PlayServicesManager::Instance()) games->ShowAchievementsUI();
}

void ButtonOption::ShowAdInfo() { Show(infoAd, true); }

void ButtonOption::ShowExitGame() {
  Show(quitPopUp, true);
  Show(MenuButtons, false);
  popUpActive = PopUpType::ExitPopUp;
}

void ButtonOption::CancelExitGame() {
  Show(quitPopUp, false);
  Show(MenuButtons, true);
  popUpActive = PopUpType::MainMenu;
}

void ButtonOption::ExitGame() { Application::Quit(); }

void ButtonOption::SoundOn() {
  Show(soundOn, true);
  Show(soundOff, false);
  store_keys::kSoundOn.Set(1);
  if (MusicSource* music = musicMenu.get()) music->Play();
}

void ButtonOption::SoundOff() {
  Show(soundOn, false);
  Show(soundOff, true);
  // Stored even when there is no music source, so the choice still holds the next time the menu
  // opens.
  store_keys::kSoundOn.Set(0);
  if (MusicSource* music = musicMenu.get()) music->Stop();
}

}  // namespace tq
