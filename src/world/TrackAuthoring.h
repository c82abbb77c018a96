#pragma once
// Derives a track's poses from its centre line: the start grid behind the
// finish line, the finish and half-lap lines, and the checkpoint walls of
// the opponents' path (sized and turned by Checkpoints' own operation).
// The track tool writes the result into the description; a track loaded
// without them (the fallback oval) is authored at run time.

#include <string>

#include "world/TrackData.h"
#include "world/TrackPath.h"

namespace tq {

// Height of a wall's centre and of a car's ball above the road.
constexpr float kWallCentreLift = 0.7f;
constexpr float kGridLift = 0.6f;
// Distances of the grid rows behind the finish line, metres.
constexpr float kGridRows[kGridSize] = {8.f, 8.f, 15.f, 15.f, 22.f};

// Fills startGrid, finishLine, halfLapLine, wallSize and checkpoints.
// Needs a current engine (the walls are turned on scene objects).
void AuthorTrack(TrackData& track);

// Checks the authored data against the centre line; empty when sound.
std::string CheckAuthoredTrack(const TrackData& track);

}  // namespace tq
