#pragma once
// Conductor of the race scene: has the track built for the mode, prepares
// the mode's manager, lets the ad service show an interstitial, runs the
// countdown and then hands over the car and releases the opponents.

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "services/AdsListener.h"

namespace tq {

class StartRace : public Component, public AdsListener {
 public:
  std::int32_t selectedCar = 0;
  std::int32_t track = 0;
  std::int32_t mode = 0;
  Ref<SceneObject> RaceModeManager;
  Ref<SceneObject> TimeModeManager;
  Ref<SceneObject> TrackManager;
  Ref<SceneObject> carControlUI;
  Ref<SceneObject> LapTrigger;
  Ref<SceneObject> HalfLapTrigger;
  Ref<SceneObject> TopUI;
  Ref<SceneObject> CountDown;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Builds the race again for the current track and starts it. The build
  // itself happens in this component's next Update, so every build, whoever
  // asked for it, falls on the same point of a frame (which a replay relies
  // on).
  void Restart();

  void onAdLoadClosed() override {}
  void onAdInterstitialClosed() override;
  void onAdRewardClosed(bool /*result*/) override {}

  // Builds and counted-down starts so far (tests, the autoplayer).
  int builds() const { return builds_; }
  int starts() const { return starts_; }

 private:
  Routine countDown();
  void BeginCountdown();
  void Build();
  void Go();
  bool buildAsked_ = false;
  // A replay's start interstitial was over in this frame (-1: none due).
  std::int64_t replayCountdownFrame_ = -1;
  bool registered_ = false;
  int builds_ = 0;
  int starts_ = 0;
  RoutineId countdownId_ = 0;
};

}  // namespace tq
