#pragma once
// The race screen of race mode: the lap label at every build, the race
// screen after the countdown, and the finish pop-up with the position, the
// track reward, the next track opened and the reward-video offer.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "services/AdsListener.h"

namespace tq {

class RaceMode : public Component, public AdsListener {
 public:
  Ref<SceneObject> lapInterface;
  Ref<SceneObject> IUFinishRaceMode;
  Ref<SceneObject> topUI;
  Ref<SceneObject> IUCar;
  Ref<SceneObject> posDisplay;
  Ref<SceneObject> pointsDisplay;
  Ref<SceneObject> retryButton;
  Ref<SceneObject> completedMode;
  Ref<SceneObject> nextRaceButton;
  Ref<SceneObject> TrackLapTrigger;
  Ref<SceneObject> ButtonReward;
  Ref<SceneObject> RewardCoins;
  // The finish pop-up's times: the race, its laps, the track's best.
  Ref<SceneObject> timeDisplay;
  Ref<SceneObject> lapsDisplay;
  Ref<SceneObject> bestDisplay;

  void Awake() override;
  void OnDestroy() override;

  void setRaceMode();
  void startRaceMode();
  void FinishRaceMode();
  void ShowFinishRacePopUp();

  void onAdLoadClosed() override {}
  void onAdInterstitialClosed() override {}
  void onAdRewardClosed(bool result) override;

 private:
  Routine ShowRewarded(bool result);
  // Shows the race's times; on a win keeps the records it beats.
  void ShowTimes(std::int32_t track, bool won);
  bool registered_ = false;
};

}  // namespace tq
