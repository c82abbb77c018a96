#pragma once
// The dressing of a track: painted kerbs, centre dashes and the chequered
// finish on the road, dirt patches, and the room around it (skirting,
// windows, rugs, furniture and household clutter, or the garden's fence,
// trees and flowers), all low-poly and vertex-coloured so that each group is
// one mesh and one draw. Nothing here has a collider, and nothing is placed
// on the road or near enough to it to hide a car.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/mesh/Mesh.h"
#include "world/DressingData.h"
#include "world/TrackData.h"
#include "world/TrackPath.h"

namespace tq {

struct TrackLook {
  Color skyColor, horizonColor, fogColor;
  float fogStart = 300.f, fogEnd = 1400.f;
  Color ambientSky, ambientGround;
  Color sunColor;
  float sunIntensity = 0.85f;
  float sunPitch = 50.f, sunYaw = 35.f;
};

struct TrackDecor {
  std::shared_ptr<Mesh> roadPaint;  // kerbs, dashes, dirt patches
  std::shared_ptr<Mesh> finish;     // chequered strip, local to the finish pose
  std::shared_ptr<Mesh> furniture;  // big pieces: cast shadows
  std::shared_ptr<Mesh> clutter;    // rugs, small objects, wall trim: no shadows
  TrackLook look;
};

// Which furniture models stand in for the description's plain furniture
// boxes (the dressing file matches the first word of the name); false keeps
// the box.
bool HasFurnitureModel(const std::string& name);

// Likewise for the beside-the-road decoration (matched by its name without
// the number); objects with a behaviour or a marker keep their own look.
bool HasDecorationModel(const PlacedObject& object);

// Vertex-coloured stripes lying on a ramp of BuildRampMesh's shape.
std::shared_ptr<Mesh> BuildRampStripes(float length, float height, float width);

// A plain room of boxes and prisms (the menu's garage) merged into one mesh
// per group: solid pieces cast shadows, flat ones do not, glowing ones are
// drawn unlit.
struct RoomMeshes {
  std::shared_ptr<Mesh> solid, flat, glow;
};
RoomMeshes BuildRoomMeshes(const std::vector<RoomPiece>& pieces);

// `centre`: the middle of the room (the road's footprint centre, as the
// floor and walls use).
TrackDecor BuildTrackDecor(const TrackPath& path, const TrackData& track, Vec3 centre);

}  // namespace tq
