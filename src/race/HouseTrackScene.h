#pragma once
// The race scene "HouseTrack": every track is built, counted down, raced,
// finished and rebuilt here. Also the race's own templates (the free ride's
// spawner) and the shared state that a direct entry needs.

#include "platform/app/Engine.h"

namespace tq {

inline constexpr const char* kHouseTrackScene = "HouseTrack";
inline constexpr const char* kSpawnChairTemplate = "FMSpawnChair";

// Templates of the race flow (the spawner); the world's own templates are
// registered by RegisterWorld.
void RegisterRaceTemplates(Engine& engine);
// The shared state that lives across scenes (DataManager with the coins and
// prices, TrackandModesManager, the loading overlay), made when missing.
void EnsureSharedState();
// Builds the scene's objects (the scene builder of "HouseTrack").
void BuildHouseTrackScene();

}  // namespace tq
