#pragma once
// Number of laps and time limit of the current track, from the tuning values.

#include <cstdint>
#include <vector>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class TrackandModesManager : public Component, public KeepFirstInstance<TrackandModesManager> {
 public:
  // Editor lists; the lookups below read the tuning values instead.
  std::vector<std::int32_t> cantLapTrackList;
  std::vector<float> timeMarkList;

  void Awake() override;
  std::int32_t actualTrackLaps() const;
  float actualTrackTimeMark() const;

  // The laps of a race and the seconds of a time trial on `track`: the one
  // lookup the race reads. 1 lap and 0 s in a scene built without the
  // manager.
  static std::int32_t Laps(std::int32_t track);
  static float TimeLimit(std::int32_t track);
};

}  // namespace tq
