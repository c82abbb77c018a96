/*
 * Builds ground pieces and a minimal drivable car in code, so a scene can be assembled without
 * loading any asset. Each ground builder creates a named object, places it, gives it a collider
 * and returns it; all but the ramp also get a mesh and materials. The car is a template registered
 * with the current engine and instantiated on request, and its child order is a contract between
 * the registering and the spawning function.
 */
#include "support/TestGrounds.h"

#include "platform/app/Engine.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleSurface.h"

namespace tq::grounds {

std::shared_ptr<Mesh> SplitGroundMesh(float size, int divisions) {
  auto plane = Mesh::Plane(size, size, divisions);
  // A copy, because the submesh calls below replace the plane's own triangle lists.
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
  // Same order as the submeshes: entry 0 belongs to the x < 0 side, entry 1 to the other. Swapping
  // either order alone would exchange the surfaces.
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

// A collider alone: having no mesh or renderer, the ramp is not drawn and carries no material.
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

void RegisterTestCar() {
  Engine::Current().RegisterTemplate("TestCar", [](SceneObject& root) {
    // Must stay the first child of the root, with the ball second: SpawnTestCar fetches both by
    // index, not by name.
    SceneObject* vehicleObject = SceneObject::Create("Vehicle", &root);
    vehicleObject->transform().setLocalPosition({0.f, 0.35f, 0.f});
    SceneObject* ball = SceneObject::Create("Sphere", &root);
    ball->setTag("Player");
    // The ground rays start inside the ball only while the car stands still;
    // at speed they would see the ball from behind.
    ball->setLayer(kIgnoreRaycastLayer);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->setMass(100.f);
    rb->drag = 0.5f;
    ball->AddComponent<SphereCollider>()->setRadius(0.5f);

    // As a trigger this box reports overlaps without pushing back, which leaves physical contact
    // to the ball.
    auto* trigger = vehicleObject->AddComponent<BoxCollider>();
    trigger->setIsTrigger(true);
    trigger->setSize({1.4f, 1.f, 2.4f});
    SceneObject* model = SceneObject::Create("vehicleModel", vehicleObject);
    // Cancels the 0.35 lift of the parent, so the model's origin starts level with the root and
    // the container 0.1 above it.
    model->transform().setLocalPosition({0.f, -0.35f, 0.f});
    SceneObject* container = SceneObject::Create("container", model);
    container->transform().setLocalPosition({0.f, 0.1f, 0.f});
    SceneObject* body = SceneObject::Create("body", container);
    body->AddComponent<MeshFilter>()->mesh = Mesh::Cube({1.f, 0.5f, 2.f});
    body->AddComponent<MeshRenderer>()->materials = {Material::Make("paint", Color::White())};
    SceneObject::Create("wheelFrontLeft", container)->transform().setLocalPosition({-0.5f, 0.f, 0.7f});
    SceneObject::Create("wheelFrontRight", container)->transform().setLocalPosition({0.5f, 0.f, 0.7f});
    SceneObject* smoke = SceneObject::Create("smoke", container);
    smoke->transform().setLocalPosition({0.f, 0.f, -1.f});
    smoke->AddComponent<ParticleSystem>()->emission = false;
    SceneObject::Create("trailLeft", container)->AddComponent<TrailRenderer>();
    SceneObject::Create("trailRight", container)->AddComponent<TrailRenderer>();

    // Hangs from the root rather than the vehicle, so it does not inherit the vehicle's motion
    // through the hierarchy. The camera starts 1 + 2 = 3 above the root.
    SceneObject* rig = SceneObject::Create("CameraRig", &root);
    rig->transform().setLocalPosition({0.f, 1.f, 0.f});
    SceneObject* cam = SceneObject::Create("Camera", rig);
    cam->transform().setLocalPosition({0.f, 2.f, -6.f});
    cam->AddComponent<Camera>();

    auto* v = vehicleObject->AddComponent<Vehicle>();
    v->vehicleModel = model;
    v->sphere = rb;
    // The player's keys, as bound by default (arrows, Space).
    vehicleObject->AddComponent<PlayerInput>();
    vehicleObject->AddComponent<VehicleSurface>();
    vehicleObject->AddComponent<VehicleCamera>()->rig = rig;
  });
}

// Registers the template on first use in the current engine, so callers need no setup and later
// spawns reuse it.
TestCarParts SpawnTestCar(const Vec3& position, const Quat& rotation) {
  if (!Engine::Current().HasTemplate("TestCar")) RegisterTestCar();
  TestCarParts parts;
  parts.root = Engine::Current().Instantiate("TestCar", position, rotation);
  parts.vehicleObject = parts.root->GetChild(0);
  parts.ball = parts.root->GetChild(1);
  return parts;
}

}  // namespace tq::grounds
