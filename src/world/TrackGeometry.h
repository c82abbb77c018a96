#pragma once
// Meshes built from a track description: the road with one sub-mesh per
// surface material, the barriers beside it and the ramps. Pure data, so the
// shapes can be checked without an engine.

#include <memory>
#include <string>
#include <vector>

#include "platform/mesh/Material.h"
#include "platform/mesh/Mesh.h"
#include "vehicle/TrackRoute.h"
#include "world/TrackData.h"
#include "world/TrackPath.h"

namespace tq {

struct MaterialMesh {
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;  // one per sub-mesh
  // What the cars can touch, when less than the drawn mesh; its sub-meshes
  // match the drawn mesh's materials in order.
  std::shared_ptr<Mesh> collider;
};

// Surface material of the road at parameter u.
std::string SurfaceAt(const TrackData& track, float u);
// Whether parameter u lies in the stretch (wrapping past the last point).
bool InStretch(const Stretch& s, float u, int pointCount);

// A shortcut's strip as laid in the world: its line every metre or two,
// from the road's centre at `from` to the road's centre at `to`, as wide
// as the road where it leaves and joins it (so that a car turning in or
// out meets no corner) and its own width, the gate, in between.
using ShortcutStrip = TrackRoute::Shortcut;
std::vector<ShortcutStrip> ShortcutStrips(const TrackPath& path, const TrackData& track);

// Road top and the skirts down to the floor, the shortcuts' strips
// included. Sub-meshes: the firm road material (the strips too), then
// "dirt" when the track has dirt, then the kerb skirts.
MaterialMesh BuildRoadMesh(const TrackPath& path, const TrackData& track);
// Both barrier rails as one mesh, leaving out the gaps and the openings
// where a shortcut's strip meets the road.
MaterialMesh BuildBarrierMesh(const TrackPath& path, const TrackData& track);
// A wedge rising along +z from 0 to `height` over `length`, `width` wide,
// its low edge at the local origin.
std::shared_ptr<Mesh> BuildRampMesh(float length, float height, float width);

// World pose of a road placement (centre of the object's base).
Pose PlaceOnRoad(const TrackPath& path, const Placement& place);

}  // namespace tq
