#pragma once
// Every button of the race scene that is not a driving control: the
// configuration pop-up that pauses the race, and the finish pop-up's retry,
// next race and reward video. The back key opens and closes the pop-up, and
// so does the pause action (a key or pad button of the player's choice);
// B on a pad closes it. Losing the window's focus or the pad that drives
// pauses a running race.

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "vehicle/ControlBindings.h"

namespace tq {

class MusicSource;
class Vehicle;
class UIButton;

class FinishRaceOption : public Component {
 public:
  enum class PopUpType : std::int32_t { ConfigurationPopUp = 0, FinishRacePopUp = 1, InGame = 2 };

  Ref<SceneObject> startRace;
  Ref<SceneObject> FinishUI;
  Ref<SceneObject> carControlUI;
  Ref<SceneObject> topUI;
  Ref<SceneObject> lapCountDisplay;
  Ref<SceneObject> configPopUp;
  Ref<SceneObject> soundOn;
  Ref<SceneObject> soundOff;
  Ref<SceneObject> LapTrigger;
  Ref<UIButton> restarButton;
  Ref<MusicSource> musicInGame;
  Ref<SceneObject> revokeButton;
  Ref<SceneObject> RewardCoins;
  PopUpType popUpActive = PopUpType::InGame;

  void Awake() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

  void ShowConfiguration();
  void CloseConfiguration();
  void SoundOn();
  void SoundOff();
  void RestartRace();
  void BacktoMenu();
  void RetryRace();
  void NextRace();
  void ShowRewardAd();
  void ShowPrivacyPolice();
  void RevokeConsent();
  void ShowLeaderboard();
  void ShowAchievement();

 private:
  // What the pause hid, so that closing it puts back just that (a time
  // over leaves the driving buttons hidden under its pop-up).
  bool topWasShown_ = false;
  bool controlsWereShown_ = false;
  // Opens the pop-up when the race runs (top bar shown), else remembers to
  // once it does: a pad lost during the countdown still pauses the race.
  void PauseWhenRacing();
  static Vehicle* PlayerCar();
  bool pausePending_ = false;
  Ref<Vehicle> pausedCar_;  // the car whose controls the pause holds
  BindingsFollower bindings_;
};

}  // namespace tq
