#pragma once
// Meshes built from a track description: the road with one sub-mesh per
// surface material, the barriers beside it and the ramps. Pure data, so the
// shapes can be checked without an engine.

#include <memory>
#include <string>
#include <vector>

#include "platform/mesh/Material.h"
#include "platform/mesh/Mesh.h"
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

// Road top and the skirts down to the floor. Sub-meshes: the firm road
// material, then "dirt" when the track has dirt, then the kerb skirts.
MaterialMesh BuildRoadMesh(const TrackPath& path, const TrackData& track);
// Both barrier rails as one mesh, leaving out the gaps.
MaterialMesh BuildBarrierMesh(const TrackPath& path, const TrackData& track);
// A wedge rising along +z from 0 to `height` over `length`, `width` wide,
// its low edge at the local origin.
std::shared_ptr<Mesh> BuildRampMesh(float length, float height, float width);

// World pose of a road placement (centre of the object's base).
Pose PlaceOnRoad(const TrackPath& path, const Placement& place);

}  // namespace tq
