// A track file, whatever it holds: refused with a reason, or built the way
// the game builds it (path, road, barriers, dressing, authored poses), and
// written back to a file the game reads again.

#include "FuzzSupport.h"
#include "world/TrackAuthoring.h"
#include "world/TrackData.h"
#include "world/TrackDecor.h"
#include "world/TrackGeometry.h"
#include "world/TrackPath.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  fuzz::SharedEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto track = ParseTrackData(fuzz::Text(data, size), &error);
  if (!track) {
    if (error.empty()) fuzz::Fail("a refusal without a reason");
    return 0;
  }
  // As the track library does: poses missing or off the road are derived.
  if (!track->authored() || !CheckAuthoredTrack(*track).empty()) AuthorTrack(*track);
  const TrackPath path(track->centreLine);
  if (!(path.length() > 0.f)) fuzz::Fail("an accepted centre line has no length");
  const MaterialMesh road = BuildRoadMesh(path, *track);
  BuildBarrierMesh(path, *track);
  BuildTrackDecor(path, *track, road.mesh->bounds().center());
  auto again = ParseTrackData(TrackDataToJson(*track), &error);
  if (!again) fuzz::Fail("a track written back is refused: " + error);
  return 0;
}
