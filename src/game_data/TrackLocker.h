#pragma once
// Which tracks the track list shows open, in race mode and in time mode
// (the two modes share one set of eighteen buttons).

#include <vector>

#include "game_data/GameCounts.h"
#include "game_data/StoreKeys.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIButton.h"

namespace tq {

class TrackLocker : public Component {
 public:
  std::vector<bool> UnlockTrackRMList = std::vector<bool>(kTrackCount, false);
  std::vector<bool> UnlockTrackTMList = std::vector<bool>(kTrackCount, false);
  std::vector<Ref<UIButton>> TrackButtonList;

  void RaceModeTracks();
  void TimeModeTracks();

 private:
  void Apply(const IndexedStoreKey& key, std::vector<bool>& list);
};

}  // namespace tq
