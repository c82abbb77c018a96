#pragma once
// The time trial: one lap against a clock that counts down from the track's
// limit in minutes, seconds and tenths. Finishing before zero wins the
// track reward and opens the next track of time mode.

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "services/AdsListener.h"

namespace tq {

class LapTimeManager : public Component, public AdsListener {
 public:
  std::int32_t MinuteCount = 0;
  std::int32_t SecondCount = 0;
  float MilliCount = 0.f;
  std::string MilliDisplay;
  Ref<SceneObject> MinuteBox;
  Ref<SceneObject> SecondBox;
  Ref<SceneObject> MilliBox;
  float RawTime = 0.f;
  Ref<SceneObject> IUFinishRaceMode;
  Ref<SceneObject> IUCar;
  Ref<SceneObject> topUI;
  Ref<SceneObject> ButtonReward;
  Ref<SceneObject> RewardCoins;
  Ref<SceneObject> posDisplay;
  Ref<SceneObject> pointsDisplay;
  Ref<SceneObject> retryButton;
  Ref<SceneObject> completedMode;
  Ref<SceneObject> nextRaceButton;
  Ref<SceneObject> ClockInterface;
  bool startedRace = false;
  // The finish pop-up's times: this trial's and the track's best.
  Ref<SceneObject> timeDisplay;
  Ref<SceneObject> bestDisplay;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void setTimeMode(std::int32_t selectedTrack);
  void startRace();
  void FinishTimeMode();
  void ShowFinishTimeModePopUp();

  void onAdLoadClosed() override {}
  void onAdInterstitialClosed() override {}
  void onAdRewardClosed(bool result) override;

 private:
  void setClock();
  void TimeOver();
  Routine ShowRewarded(bool result);
  // Shows the trial's times; with `record`, a win keeps the record it beats.
  void ShowTimes(std::int32_t track, bool won, bool record);
  bool registered_ = false;
};

}  // namespace tq
