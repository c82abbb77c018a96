#pragma once
// Grounds, ramps, props and a car built in code for headless physics tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/mesh/Mesh.h"
#include "platform/scene/SceneObject.h"

namespace tq::grounds {

// A flat square mesh ground at height 0, `size` metres wide, `divisions`
// quads per side, split into two sub-meshes: x < 0 is sub-mesh 0, x >= 0 is
// sub-mesh 1. Materials are named `leftMaterial` and `rightMaterial`.
std::shared_ptr<Mesh> SplitGroundMesh(float size, int divisions);
SceneObject* MakeSplitGround(const std::string& leftMaterial, const std::string& rightMaterial, float size = 200.f,
                             int divisions = 20, const Vec3& position = {});

// A mesh plane tilted by `degrees` about the x axis (nose-up for a car
// driving along +z when degrees is negative), one material.
SceneObject* MakeSlope(float degrees, const Vec3& position, float size = 40.f);

// A box ramp (BoxCollider, no renderer) pitched by `degrees` about x.
SceneObject* MakeBoxRamp(const Vec3& position, const Vec3& size, float degrees);

// A loose crate: cube mesh with a (not yet convex) MeshCollider, on the ground.
SceneObject* MakeCrate(const Vec3& position, float size = 0.6f);

// Registers the template "TestCar": root with child 0 the vehicle object
// (Vehicle, VehicleSurface, VehicleCamera, a trigger box) and child 1 the
// ball (Rigidbody + SphereCollider, tagged "Player"). Keys: arrows to drive
// and steer, Space to jump.
void RegisterTestCar();

struct TestCarParts {
  SceneObject* root = nullptr;
  SceneObject* vehicleObject = nullptr;
  SceneObject* ball = nullptr;
};
TestCarParts SpawnTestCar(const Vec3& position, const Quat& rotation = {});

}  // namespace tq::grounds
