#pragma once
// Gives the placed objects that do something by themselves (those with a
// PropBehaviour) their body, trigger volume and script while a track or an
// obstacle set is built.
//
// Bodies get a primitive collider (sphere, box, else a convex mesh) in place
// of the mesh collider of still scenery. Trigger volumes sit next to their
// object under the same parent, named after it with " Trigger", on the
// ray-exempt layer so no ground ray takes them for road.

#include "world/TrackData.h"
#include "world/TrackPath.h"

namespace tq {

class SceneObject;

bool PropHasBody(PropKind kind);
// `o` is the placed object, already posed and scaled.
void AddPropBehaviour(SceneObject* o, const PlacedObject& p, const TrackPath& path);

}  // namespace tq
