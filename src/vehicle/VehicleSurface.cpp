/*
 * Each physics step casts a short ray down from the car, maps the triangle it hits to a sub-mesh
 * and from there to a material, and stores that material with its cleaned name. FixedUpdate then
 * sets the car's jumpAbility from the name. A step that finds no usable triangle leaves the last
 * surface in force, so being airborne does not change the answer. The last collider's components,
 * up to four triangle tables and the name buffers are kept between steps to avoid repeated work.
 */
#include "vehicle/VehicleSurface.h"

#include <string_view>
#include <unordered_map>

#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"
#include "vehicle/Vehicle.h"

namespace tq {

namespace {
constexpr float kSampleRay = 1.25f;
const std::shared_ptr<Mesh> kNoMesh;
constexpr std::string_view kInstanceSuffix = " (Instance)";

// Removes the suffix wherever it occurs, not just at the end: "dirt (Instance) (Instance)" becomes
// "dirt". `out` is cleared before `in` is read, so the two must be different strings.
void StripInstanceSuffix(const std::string& in, std::string& out) {
  out.clear();
  const std::string_view suffix = kInstanceSuffix;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = in.find(suffix, pos);
    if (hit == std::string::npos) {
      out.append(in, pos, std::string::npos);
      return;
    }
    out.append(in, pos, hit - pos);
    pos = hit + suffix.size();
  }
}
}  // namespace

void VehicleSurface::Awake() {
  vehicle_ = sceneObject()->GetComponent<Vehicle>();
  nameScratch_.reserve(64);
  surfaceMaterialName.reserve(64);
}

void VehicleSurface::FixedUpdate() {
  SurfaceSample();
  if (Vehicle* v = vehicle_.get()) v->jumpAbility = surfaceMaterialName != "dirt";
}

int VehicleSurface::SubMeshOf(const std::shared_ptr<Mesh>& mesh, int t) {
  if (t < 0 || t >= mesh->triangleCount()) return -1;
  SubMeshMap* map = nullptr;
  // The raw pointer alone is not enough: a new mesh may get the address of a freed one, which the
  // weak pointer detects, and an edited mesh keeps its address but differs in version.
  for (SubMeshMap& m : maps_)
    if (m.key == mesh.get() && m.version == mesh->version() && m.mesh.lock() == mesh) map = &m;
  if (!map) {
    // Slots are overwritten in turn, whatever their last use, so a fifth mesh replaces the first
    // one stored.
    map = &maps_[nextMap_];
    nextMap_ = (nextMap_ + 1) % maps_.size();
    map->mesh = mesh;
    map->key = mesh.get();
    map->version = mesh->version();
    map->firstSubMesh.assign(static_cast<std::size_t>(mesh->triangleCount()), -1);
    struct Key {
      std::uint32_t a, b, c;
      bool operator==(const Key&) const = default;
    };
    struct Hash {
      std::size_t operator()(const Key& k) const {
        return (static_cast<std::size_t>(k.a) * 73856093u) ^ (static_cast<std::size_t>(k.b) * 19349663u) ^
               (static_cast<std::size_t>(k.c) * 83492791u);
      }
    };
    // The sub-meshes in order, each one's triangles in order: the first
    // sub-mesh to list a triple wins, as a front-to-back scan would find.
    std::unordered_map<Key, int, Hash> first;
    first.reserve(static_cast<std::size_t>(mesh->triangleCount()));
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      const auto& idx = mesh->GetTriangles(s);
      // emplace leaves an existing key alone, which keeps the lowest sub-mesh. Index order counts:
      // (1,2,3) and (2,3,1) are different keys.
      for (std::size_t j = 0; j + 2 < idx.size(); j += 3) first.emplace(Key{idx[j], idx[j + 1], idx[j + 2]}, s);
    }
    const auto& all = mesh->triangles();
    for (std::size_t i = 0; i < map->firstSubMesh.size(); ++i) {
      auto it = first.find(Key{all[3 * i], all[3 * i + 1], all[3 * i + 2]});
      map->firstSubMesh[i] = it == first.end() ? -1 : it->second;
    }
  }
  return map->firstSubMesh[static_cast<std::size_t>(t)];
}

void VehicleSurface::SurfaceSample() {
  RaycastHit hit;
  if (!Physics::Raycast(transform().position(), Vec3::down(), kSampleRay, hit)) return;
  if (!hit.collider) return;
  // The ground under a car rarely changes: its renderer and mesh are looked
  // up again only when another collider is hit.
  if (lastCollider_.get() != hit.collider) {
    lastCollider_ = hit.collider;
    lastRenderer_ = hit.collider->sceneObject()->GetComponent<MeshRenderer>();
    lastFilter_ = hit.collider->sceneObject()->GetComponent<MeshFilter>();
  }
  MeshRenderer* renderer = lastRenderer_.get();
  auto* meshCollider = hit.collider->type() == ColliderType::Mesh ? static_cast<MeshCollider*>(hit.collider) : nullptr;
  if (!renderer || !renderer->material() || !meshCollider) return;
  const MeshFilter* filter = lastFilter_.get();
  // The collider's own mesh comes first, then the filter's; the empty kNoMesh makes the check
  // below return.
  const std::shared_ptr<Mesh>& mesh = meshCollider->sharedMesh() ? meshCollider->sharedMesh()
                                      : filter                   ? filter->mesh
                                                                 : kNoMesh;
  // A hit that names no triangle of the mesh (a convex hull) cannot be
  // mapped to a material: keep the last surface.
  if (!mesh || hit.triangleIndex < 0 || hit.triangleIndex >= mesh->triangleCount()) return;
  const int s = SubMeshOf(mesh, hit.triangleIndex);
  // Unlike a missed ray, this clears the surface, and an empty name is not "dirt", so jumping is
  // allowed.
  if (s < 0) {
    surfaceMaterial.reset();
    surfaceMaterialName.clear();
    return;
  }
  // Fewer materials than sub-meshes: the last one covers the rest, as it is drawn.
  const auto& mats = renderer->materials;
  // With two materials, sub-mesh 5 uses index 1. The list must not be empty, or size() - 1 would
  // wrap round.
  const std::size_t m = std::min(static_cast<std::size_t>(s), mats.size() - 1);
  if (surfaceMaterial != mats[m]) surfaceMaterial = mats[m];
  if (surfaceMaterial) StripInstanceSuffix(surfaceMaterial->name, nameScratch_);
  else nameScratch_.clear();
  if (nameScratch_ != surfaceMaterialName) surfaceMaterialName = nameScratch_;
}

}  // namespace tq
