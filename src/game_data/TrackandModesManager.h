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
};

}  // namespace tq
