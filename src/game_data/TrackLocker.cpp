#include "game_data/TrackLocker.h"

#include <string>

#include "platform/settings/SettingsStore.h"

namespace tq {

void TrackLocker::Apply(const char* prefix, std::vector<bool>& list) {
  // Track 0 is always open and keeps its editor state; the range is fixed.
  for (int n = 1; n < kTrackCount; ++n) {
    const bool open = Settings::GetInt(prefix + std::to_string(n), 0) != 0;
    const auto i = static_cast<std::size_t>(n);
    if (i < list.size()) list[i] = open;
    if (i < TrackButtonList.size())
      if (UIButton* b = TrackButtonList[i].get()) b->interactable = open;
  }
}

void TrackLocker::RaceModeTracks() { Apply("TrackRaceLock", UnlockTrackRMList); }

void TrackLocker::TimeModeTracks() { Apply("TrackTimeLock", UnlockTrackTMList); }

}  // namespace tq
