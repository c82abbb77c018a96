/*
 * Assembles a car from coloured boxes and cylinders, sized by a CarLook. BuildCarModel stretches
 * one cube into the body and hangs the cabin, glass, lights and bumpers under it, so they follow
 * the body's size. The wheels go through CarWheel under the container instead, in metres, where
 * the body's stretch cannot distort them.
 */
#include "vehicle/CarModel.h"

#include <memory>
#include <string>

#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace tq {

namespace {

// Tyres and hubs share this one mesh. Its diameter and height are both 1, so a part's scale reads
// directly as diameter, width, diameter.
std::shared_ptr<Mesh> CarWheelMesh() {
  static auto m = Mesh::Cylinder(0.5f, 1.f, 12);
  return m;
}

SceneObject* CarPart(const std::string& name, SceneObject* parent, std::shared_ptr<Mesh> mesh, Color color,
                     const Vec3& pos, const Vec3& scale, const Vec3& euler = {}) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->transform().setLocalPosition(pos);
  o->transform().setLocalScale(scale);
  o->transform().setLocalRotation(Quat::Euler(euler));
  o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->materials = {Material::Make(name, color)};
  return o;
}

// Wheels sit in a pivot so that steering (the pivot's yaw) and the wheel's
// cylinder axis stay separate.
void CarWheel(const std::string& name, SceneObject* parent, const Vec3& pos, float radius, float width) {
  SceneObject* pivot = SceneObject::Create(name, parent);
  pivot->transform().setLocalPosition(pos);
  // The quarter turn about z lays the cylinder's upright axis along x, the axle.
  CarPart(name + " tyre", pivot, CarWheelMesh(), Color::Hex(0x222222), {}, {radius * 2.f, width, radius * 2.f},
          {0.f, 0.f, 90.f});
  // The hub is 0.02 wider than the tyre and so stands out 0.01 on either side; at equal width the
  // two end faces would coincide and flicker.
  CarPart(name + " hub", pivot, CarWheelMesh(), Color::Hex(0xc8ccd2), {}, {radius * 1.1f, width + 0.02f, radius * 1.1f},
          {0.f, 0.f, 90.f});
}

}  // namespace

SceneObject* BuildCarModel(const CarLook& look, SceneObject* parent) {
  SceneObject* model = SceneObject::Create("Model", parent);
  SceneObject* container = SceneObject::Create("Container", model);
  const Vec3 s = look.bodySize;
  // The cube is centred on its own origin, hence the half height: a body 0.45 tall is centred at
  // 0.325, which leaves its underside at 0.1.
  SceneObject* body =
      CarPart("body", container, Mesh::SharedCube(), look.body, {0.f, kCarBodyLift + s.y * 0.5f, 0.f}, s);
  // Children of the body are in its scaled frame: give sizes as fractions.
  CarPart("cabin", body, Mesh::SharedCube(), look.trim, {0.f, 0.75f, -0.1f}, {0.8f, 0.6f, look.cabinLength});
  if (look.spoiler) CarPart("spoiler", body, Mesh::SharedCube(), look.trim, {0.f, 0.8f, -0.48f}, {1.f, 0.12f, 0.12f});
  CarPart("light left", body, Mesh::SharedCube(), Color::Hex(0xfff4c0), {-0.3f, 0.1f, 0.5f}, {0.2f, 0.2f, 0.04f});
  CarPart("light right", body, Mesh::SharedCube(), Color::Hex(0xfff4c0), {0.3f, 0.1f, 0.5f}, {0.2f, 0.2f, 0.04f});
  // Glass, tail lights and bumpers make a box read as a toy car from any side.
  const Color glass = Color::Hex(0x9fd4f2), dark = Color::Hex(0x2a2d33), tail = Color::Hex(0xe8262a);
  // The cabin's ends along the body, as shares of its length: a cabinLength of 0.45 gives 0.125
  // and -0.325. The panes are 0.02 thick and centred 0.01 beyond, so they lie flush against the
  // cabin.
  const float cabinFront = -0.1f + look.cabinLength * 0.5f, cabinBack = -0.1f - look.cabinLength * 0.5f;
  CarPart("windscreen", body, Mesh::SharedCube(), glass, {0.f, 0.78f, cabinFront + 0.01f}, {0.68f, 0.42f, 0.02f});
  CarPart("rear window", body, Mesh::SharedCube(), glass, {0.f, 0.78f, cabinBack - 0.01f}, {0.68f, 0.38f, 0.02f});
  for (float side : {-1.f, 1.f})
    CarPart(side < 0.f ? "window left" : "window right", body, Mesh::SharedCube(), glass, {side * 0.41f, 0.78f, -0.1f},
            {0.02f, 0.36f, look.cabinLength * 0.8f});
  CarPart("tail left", body, Mesh::SharedCube(), tail, {-0.32f, 0.15f, -0.51f}, {0.22f, 0.16f, 0.04f});
  CarPart("tail right", body, Mesh::SharedCube(), tail, {0.32f, 0.15f, -0.51f}, {0.22f, 0.16f, 0.04f});
  CarPart("bumper front", body, Mesh::SharedCube(), dark, {0.f, -0.36f, 0.52f}, {1.04f, 0.2f, 0.06f});
  CarPart("bumper rear", body, Mesh::SharedCube(), dark, {0.f, -0.36f, -0.52f}, {1.04f, 0.2f, 0.06f});
  if (look.spoiler)
    CarPart("stripe", body, Mesh::SharedCube(), Color::Hex(0xf6f6f6), {0.f, 0.505f, 0.27f}, {0.24f, 0.01f, 0.46f});
  // Serves as both wheel radius and pivot height, which is what makes the wheels touch the model's
  // origin plane.
  const float r = 0.22f;
  if (look.twoWheels) {
    CarWheel("wheelFrontLeft", container, {0.f, r, s.z * 0.42f}, r, 0.12f);
    CarWheel("wheelRear", container, {0.f, r, -s.z * 0.42f}, r, 0.14f);
  } else {
    const float x = s.x * 0.5f;
    CarWheel("wheelFrontLeft", container, {-x, r, s.z * 0.33f}, r, 0.16f);
    CarWheel("wheelFrontRight", container, {x, r, s.z * 0.33f}, r, 0.16f);
    CarWheel("wheelRearLeft", container, {-x, r, -s.z * 0.33f}, r, 0.16f);
    CarWheel("wheelRearRight", container, {x, r, -s.z * 0.33f}, r, 0.16f);
  }
  return model;
}

}  // namespace tq
