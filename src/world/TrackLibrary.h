#pragma once
// The eighteen tracks as templates: each description is read once, its
// meshes built once and shared by every build of the track.
//
// Templates registered by RegisterTrackTemplates:
//   "Track00".."Track17"              track (Track and the cars' TrackRoute
//                                     on the root; children:
//                                     0 road, 1 start grid with five
//                                     positions, 2 finish pose, 3 half-lap
//                                     pose, 4 barriers, 5 ramps, 6 room,
//                                     7 decoration, 8 props)
//   "Checkpoints00".."Checkpoints17"  the opponents' path of a race
//   "Obstacles00".."Obstacles17"      the time trial's obstacles
//   "FreeRideCheckpoints", "FreeRideRamps", "FreeRideSpawnPoint"
//                                     the free ride's pieces; they follow
//                                     the track currently in the scene

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Engine.h"
#include "world/TrackData.h"
#include "world/TrackDecor.h"
#include "world/TrackGeometry.h"
#include "world/TrackPath.h"

namespace tq {

struct BuiltTrack {
  TrackData data;
  TrackPath path;
  MaterialMesh road;
  MaterialMesh barriers;
  TrackDecor decor;
};

class TrackLibrary {
 public:
  // Loads (once) and returns track `index`; indices outside 0..17 give the
  // fallback oval.
  static const BuiltTrack& Get(int index);
  // Forgets everything loaded (tests that change the asset folder).
  static void Reset();
};

std::string TrackTemplateName(int index);
std::string CheckpointTemplateName(int index);
std::string ObstacleTemplateName(int index);
inline constexpr const char* kFreeRideCheckpoints = "FreeRideCheckpoints";
inline constexpr const char* kFreeRideRamps = "FreeRideRamps";
inline constexpr const char* kFreeRideSpawnPoint = "FreeRideSpawnPoint";

// The free ride's start pose of the player's car: on the start straight,
// which every track lays out the same way (finish line at the origin,
// heading +z), so one scene object serves all tracks.
Pose FreeRideStartPose();
// Pose of the free ride's spawner, behind the grid.
Pose FreeRideSpawnerPose();

void RegisterTrackTemplates(Engine& engine);

}  // namespace tq
