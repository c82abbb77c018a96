#pragma once
// Finds the track material under the car (ray down, hit triangle -> sub-mesh
// -> material) and forbids jumping on "dirt".

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mesh/Material.h"
#include "platform/mesh/Mesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Vehicle;
class Collider;
class MeshRenderer;
class MeshFilter;

class VehicleSurface : public Component {
 public:
  std::shared_ptr<Material> surfaceMaterial;
  std::string surfaceMaterialName;

  void Awake() override;
  void FixedUpdate() override;

 private:
  void SurfaceSample();
  // First sub-mesh holding the same index triple as triangle t of `mesh`;
  // -1 when t is not a triangle of the mesh.
  int SubMeshOf(const std::shared_ptr<Mesh>& mesh, int t);

  // Per mesh: triangle -> first sub-mesh with that exact triangle. Built
  // once per mesh version, so the per-step lookup neither scans nor
  // allocates.
  struct SubMeshMap {
    std::weak_ptr<Mesh> mesh;
    const Mesh* key = nullptr;
    std::uint32_t version = 0;
    std::vector<int> firstSubMesh;
  };
  std::array<SubMeshMap, 4> maps_{};
  std::size_t nextMap_ = 0;
  std::string nameScratch_;
  Ref<Vehicle> vehicle_;
  Ref<Collider> lastCollider_;
  Ref<MeshRenderer> lastRenderer_;
  Ref<MeshFilter> lastFilter_;
};

}  // namespace tq
