#include "game_data/TrackLocker.h"

#include <string>

#include "game_data/StoreKeys.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

void TrackLocker::Apply(const IndexedStoreKey& key, std::vector<bool>& list) {
  // Track 0 is always open and keeps its editor state; the range is fixed.
  for (int n = 1; n < kTrackCount; ++n) {
    const bool open = key[n].Get() != 0;
    const auto i = static_cast<std::size_t>(n);
    if (i < list.size()) list[i] = open;
    if (i < TrackButtonList.size())
      if (UIButton* b = TrackButtonList[i].get()) b->interactable = open;
  }
}

void TrackLocker::RaceModeTracks() { Apply(store_keys::kTrackRaceLock, UnlockTrackRMList); }

void TrackLocker::TimeModeTracks() { Apply(store_keys::kTrackTimeLock, UnlockTrackTMList); }

}  // namespace tq
