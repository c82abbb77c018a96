#pragma once
// Collides with a triangle mesh: `sharedMesh` when set, else the mesh of the
// MeshFilter on the same object (taken when the collider enters the world or
// on Refresh()). Ray hits report the triangle in the mesh's full-list
// numbering (Mesh::triangles()).
//
// Non-convex meshes are surfaces hit from their front side only (faces wind
// clockwise seen from outside), so a ray from inside a closed mesh does not
// hit it. They may be static or carried by a kinematic body; on a moving
// (non-kinematic) body only a convex mesh takes part in the body's
// collisions. Convex meshes use the hull of the vertices.

#include <memory>

#include "platform/mesh/Mesh.h"
#include "platform/physics/Collider.h"

namespace tq {

class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(ColliderType::Mesh) {}

  bool convex() const { return convex_; }
  void setConvex(bool on);
  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
  void setSharedMesh(std::shared_ptr<Mesh> mesh);
  // Re-reads the mesh (after its data was edited).
  void Refresh() { MarkShapeChanged(); }

  // The mesh in use: sharedMesh, else the MeshFilter's; nullptr when none.
  const Mesh* mesh() const;
  std::shared_ptr<Mesh> meshShared() const;

 private:
  bool convex_ = false;
  std::shared_ptr<Mesh> sharedMesh_;
};

}  // namespace tq
