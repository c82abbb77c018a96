/*
 * Acts once, when the track root awakes: the shown objects are first gathered into a list, then
 * matched by substring, so one name may carry several markers and text around them does no harm.
 */
#include "world/Track.h"

#include <vector>

#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/SceneObject.h"
#include "props/PhysicsObject.h"

namespace tq {

void Track::Awake() { ApplyNameMarkers(sceneObject()); }

void Track::ApplyNameMarkers(SceneObject* root) {
  std::vector<SceneObject*> all;
  root->CollectSubtree(all, /*includeHidden=*/false);
  for (SceneObject* o : all) {
    if (!o->activeInHierarchy()) continue;
    const std::string& n = o->name();
    const bool physics = n.find("%physics") != std::string::npos;
    const bool billboard = n.find("%billboard") != std::string::npos;
    const bool water = n.find("%water") != std::string::npos;
    if (physics) o->AddComponent<PhysicsObject>();
    // An object without a collider or renderer is passed over.
    if (billboard || water)
      if (auto* mc = o->GetComponent<MeshCollider>()) mc->setEnabled(false);
    if (water)
      if (auto* mr = o->GetComponent<MeshRenderer>()) mr->castShadows = false;
  }
}

}  // namespace tq
