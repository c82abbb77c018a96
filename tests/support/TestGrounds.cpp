#include "support/TestGrounds.h"

#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"

namespace tq::grounds {

std::shared_ptr<Mesh> SplitGroundMesh(float size, int divisions) {
  auto plane = Mesh::Plane(size, size, divisions);
  const std::vector<std::uint32_t> all = plane->triangles();
  std::vector<std::uint32_t> left, right;
  for (std::size_t i = 0; i + 2 < all.size(); i += 3) {
    const float cx = (plane->vertices[all[i]].x + plane->vertices[all[i + 1]].x + plane->vertices[all[i + 2]].x) / 3.f;
    auto& dst = cx < 0.f ? left : right;
    dst.insert(dst.end(), {all[i], all[i + 1], all[i + 2]});
  }
  plane->SetSubMeshCount(2);
  plane->SetTriangles(0, std::move(left));
  plane->SetTriangles(1, std::move(right));
  plane->name = "SplitGround";
  return plane;
}

SceneObject* MakeSplitGround(const std::string& leftMaterial, const std::string& rightMaterial, float size,
                             int divisions, const Vec3& position) {
  SceneObject* g = SceneObject::Create("Ground");
  g->transform().setPosition(position);
  g->AddComponent<MeshFilter>()->mesh = SplitGroundMesh(size, divisions);
  auto* r = g->AddComponent<MeshRenderer>();
  r->materials = {Material::Make(leftMaterial, Color::White()), Material::Make(rightMaterial, Color::White())};
  g->AddComponent<MeshCollider>();
  return g;
}

SceneObject* MakeSlope(float degrees, const Vec3& position, float size) {
  SceneObject* g = SceneObject::Create("Slope");
  g->transform().setPositionAndRotation(position, Quat::Euler(degrees, 0.f, 0.f));
  g->AddComponent<MeshFilter>()->mesh = Mesh::Plane(size, size, 8);
  g->AddComponent<MeshRenderer>()->materials = {Material::Make("grass", Color::White())};
  g->AddComponent<MeshCollider>();
  return g;
}

SceneObject* MakeBoxRamp(const Vec3& position, const Vec3& size, float degrees) {
  SceneObject* g = SceneObject::Create("Ramp");
  g->transform().setPositionAndRotation(position, Quat::Euler(degrees, 0.f, 0.f));
  g->AddComponent<BoxCollider>()->setSize(size);
  return g;
}

SceneObject* MakeCrate(const Vec3& position, float size) {
  SceneObject* c = SceneObject::Create("Crate%physics");
  c->transform().setPosition(position);
  c->AddComponent<MeshFilter>()->mesh = Mesh::Cube({size, size, size});
  c->AddComponent<MeshRenderer>()->materials = {Material::Make("wood", Color::White())};
  c->AddComponent<MeshCollider>();
  return c;
}

}  // namespace tq::grounds
