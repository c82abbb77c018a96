#pragma once
// The controller of the "Menu" scene: every control of the menu calls it.
// Owns which pop-up is open (and so what the back key does), moves the menu
// camera between the car table and the track selection, hands mode and
// track to the race scene, keeps the coin label, switches the menu music,
// unlocks cars for coins or videos and puts up the rate and new-game prompts.
//
// Operations are split over three files: ButtonOption.cpp (menu, selection,
// configuration, exit, sound), ButtonOptionRewards.cpp (car unlocking and
// reward videos) and ButtonOptionPrompts.cpp (rating and the new game).

#include <optional>

#include "platform/audio/MusicSource.h"
#include "platform/math/Vec3.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIText.h"
#include "services/AdsListener.h"

namespace tq {

class CarSelection;
class GlobalCash;

class ButtonOption : public Component, public AdsListener {
 public:
  enum class PopUpType {
    ConfigurationPopUp,
    RewardPopUp,
    NoRewardPopUp,
    ExitPopUp,
    ModePopUp,
    TimePopUp,
    RacePopUp,
    NoCoinsPopUp,
    RatePopUp,
    ThanksRate,
    NewGamePopUp,
    MainMenu,
  };

  // Scene references.
  Ref<Camera> camera;
  Ref<SceneObject> trackCameraPosition;
  Ref<SceneObject> MenuButtons;
  Ref<SceneObject> trackSelectionUI;
  Ref<SceneObject> modeSelection;
  Ref<SceneObject> trackRaceSelection;
  Ref<SceneObject> trackTimeSelection;
  Ref<SceneObject> TrackLocking;
  Ref<UIText> CashDisplay;
  Ref<SceneObject> configPopUp;
  Ref<SceneObject> revokeButton;
  Ref<SceneObject> infoAd;
  Ref<SceneObject> quitPopUp;
  Ref<SceneObject> soundOn;
  Ref<SceneObject> soundOff;
  Ref<MusicSource> musicMenu;
  Ref<SceneObject> carSelection;
  Ref<SceneObject> CarSelectionButton;
  Ref<SceneObject> CarUnlockButton;
  Ref<SceneObject> WatchVideoCar;
  Ref<SceneObject> PriceCashDisplay;
  Ref<SceneObject> rewardPopUp;
  Ref<SceneObject> noRewardPopUpReady;
  Ref<SceneObject> noCoinsPopUp;
  Ref<SceneObject> ratePopUp;
  Ref<SceneObject> textReward;
  Ref<SceneObject> tanksRewardedPopUp;
  Ref<SceneObject> textThanksReward;
  Ref<SceneObject> newGamePopUp;
  // Controls that open a page of the build (they say so when it has none).
  Ref<SceneObject> rateControl;     // the rate prompt's RATE
  Ref<SceneObject> rateUsControl;   // RATE US in the settings
  Ref<SceneObject> newGameControl;  // the new-game prompt's GET IT

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;

  // AdsListener
  void onAdLoadClosed() override {}
  void onAdInterstitialClosed() override;
  void onAdRewardClosed(bool result) override;

  // Main menu, selection screen, configuration, exit, sound.
  void SelectCar();
  void HideRaceMode();
  void showLevelRace();
  void showLevelTime();
  void HideLevelRace();
  void HideLevelTime();
  void StartFreeRide();
  void Track00();
  void Track01();
  void Track02();
  void Track03();
  void Track04();
  void Track05();
  void Track06();
  void Track07();
  void Track08();
  void Track09();
  void Track10();
  void Track11();
  void Track12();
  void Track13();
  void Track14();
  void Track15();
  void Track16();
  void Track17();
  void ShowConfiguration();
  void HideConfiguration();
  void ShowExitGame();
  void CancelExitGame();
  void ExitGame();
  void SoundOn();
  void SoundOff();
  void ShowPrivacyPolice();
  void RevokeConsent();
  void LoginGPS();
  void ShowLeaderboard();
  void ShowAchievement();
  void ShowAdInfo();

  // Car unlocking and reward videos.
  void UnlockCar();
  void ShowNoCoinsPopUp();
  void HideNoCoins();
  void showRewardVideo();
  // The same video for 100 coins, whatever car is in the centre (the
  // FREE $100 control and the no-coins pop-up).
  void showRewardVideoForCoins();
  void HideRewardPopUp();
  void HideNoReward();

  // Rating and the new game.
  bool IsRateReady() const;
  bool IsDownloadNewGameReady() const;
  void ShowNewGamePopUp();
  void OpenStore();
  void Rate();
  void HideRatePopUp();
  void OpenNewGameURL();
  void HideNewGamePopUp();
  void HideRewardedRatePopUp();

  // The track button k (0..17) as one operation.
  void Track(int k);

  // Read-outs for the scene's helpers and tests.
  std::optional<PopUpType> popUp() const { return popUpActive; }
  bool cameraStarted() const { return started; }
  bool cameraToTracks() const { return tableCamera; }
  const Vec3& homePosition() const { return posicionOriginal; }
  CarSelection* carousel() const;

 private:
  void LoadTrack();
  Routine ActiveButtons();
  Routine WaitTrackSelection();
  void RequestVideo(bool forCoins);
  Routine ShowRewarded(bool result, bool forCoins);
  Routine requireRate();
  void ShowRatePopUp();
  void ThankForRating();
  void ThankForNewGame();
  // Readies a control that opens a page: disabled, saying so, when the
  // build has no such page.
  void OfferPage(const Ref<SceneObject>& control, bool available) const;
  bool RatingAvailable() const;
  void HandleBackKey();
  bool HasVideoPrice(int car) const;
  GlobalCash* Cash() const;

  std::optional<PopUpType> popUpActive;
  bool tableCamera = false;
  bool started = false;
  Vec3 posicionOriginal{};
  bool alreadyRated = false;
  bool alreadyDownloaded = false;
  bool coinVideo_ = false;     // the video on show was asked for coins
  bool rateByReview_ = false;  // the player rates in the review flow, not on a page
};

}  // namespace tq
