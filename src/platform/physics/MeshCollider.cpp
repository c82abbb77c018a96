/*
 * Chooses the mesh to collide with and reports changes to it. The MeshFilter is looked up at each
 * call, not cached.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/mesh/MeshFilter.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void MeshCollider::setConvex(bool on) {
  if (convex_ == on) return;
  convex_ = on;
  MarkShapeChanged();
}

void MeshCollider::setSharedMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh_ = std::move(mesh);
  // Reported even for the same pointer, so setting an edited mesh again also causes a rebuild.
  MarkShapeChanged();
}

const Mesh* MeshCollider::mesh() const {
  if (sharedMesh_) return sharedMesh_.get();
  if (auto* f = sceneObject() ? sceneObject()->GetComponent<MeshFilter>() : nullptr) return f->mesh.get();
  return nullptr;
}

std::shared_ptr<Mesh> MeshCollider::meshShared() const {
  if (sharedMesh_) return sharedMesh_;
  if (auto* f = sceneObject() ? sceneObject()->GetComponent<MeshFilter>() : nullptr) return f->mesh;
  return nullptr;
}

}  // namespace tq
