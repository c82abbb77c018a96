#pragma once
// What the race screen tells the player while driving: in a race the live
// position among the three cars (from each car's progress round the track;
// a rival that has completed the race stays ahead), the race clock, the
// last lap and the best lap (this track's record included), and a short
// notice when a rival crosses the line for the last time ahead of
// the player; in a time trial the best time on this track under the clock.

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class UIText;

class RaceHud : public Component {
 public:
  Ref<SceneObject> raceInfo;      // the race clock and lap strip, shown in a race only
  Ref<SceneObject> positionInfo;  // shown in a race only
  Ref<UIText> position;
  Ref<UIText> raceTime;
  Ref<UIText> lapTimes;  // on a strip of its own, shown when the race has more than one lap
  Ref<UIText> trialBest;
  Ref<SceneObject> noticeBox;  // backing of the notice, shown with it
  Ref<UIText> notice;
  Ref<SceneObject> LapTrigger;
  float noticeSeconds = 5.f;

  void Update() override;

 private:
  void NewBuild(std::int32_t mode, std::int32_t track);
  void WatchRivals(std::int32_t total);
  void ShowPosition(std::int32_t total);
  void FadeNotice();

  std::int32_t seenBuild_ = -1;
  std::int32_t lapRecordMs_ = 0;
  std::int32_t shownElapsedMs_ = -1, shownLastMs_ = -1, shownBestMs_ = -1;
  int rivalsFinished_ = 0;
  float noticeLeft_ = 0.f;
};

}  // namespace tq
