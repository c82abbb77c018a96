/*
 * Builds the whole scene in one call: environment, sun and camera first, then the static geometry,
 * the cars and the interface. Solid creates the mesh objects and adds their triangles to a
 * file-level counter, which is reset at the start and copied into the result at the end. Repeated
 * items such as kerbs, trees and crates share one mesh and a few materials. The cars move by
 * themselves afterwards, through their CircleDriver.
 */
#include "platform/testing/RenderTestScene.h"

#include <cmath>
#include <string>

#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/math/MathUtil.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/testing/CircleDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace tq {

namespace {

// Counts triangles per object, not per mesh: a wheel mesh used by four wheels is added four times.
int g_triangles = 0;

SceneObject* Solid(const std::string& name, std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> mats,
                   SceneObject* parent, const Vec3& pos, const Quat& rot = Quat::identity()) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->transform().setLocalPosition(pos);
  o->transform().setLocalRotation(rot);
  // Must come before the next line, which moves the mesh pointer away.
  g_triangles += mesh->triangleCount();
  o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->materials = std::move(mats);
  return o;
}

// Appends an axis-aligned box as sub-mesh `sub` of `m`.
void AddBox(Mesh& m, std::vector<std::vector<std::uint32_t>>& subs, int sub, const Vec3& c, const Vec3& size) {
  auto cube = Mesh::Cube(size);
  // The cube's indices start at 0, so they are shifted past the vertices already present. If m
  // holds 24 vertices, index 0 of the new box becomes 24. The indices gather in subs, which lets
  // two boxes share one sub-mesh; the caller hands them to the mesh afterwards.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const Vec3& v : cube->vertices) m.vertices.push_back(v + c);
  for (std::uint32_t i : cube->triangles()) subs[static_cast<std::size_t>(sub)].push_back(base + i);
}

// One car: body and cabin in one mesh of two sub-meshes (paint, glass),
// four wheels, exhaust smoke, two tyre trails.
SceneObject* Car(const std::string& name, Color paint, float angle, float radius) {
  SceneObject* car = SceneObject::Create(name);
  auto* drv = car->AddComponent<CircleDriver>();
  drv->radius = radius;
  drv->angle = angle;
  // The same road speed on a smaller circle gives a faster turn: about 44.6 degrees per second at
  // radius 18 and 36.5 at radius 22.
  drv->speed = 14.f;

  auto body = std::make_shared<Mesh>();
  body->name = "CarBody";
  std::vector<std::vector<std::uint32_t>> subs(2);
  AddBox(*body, subs, 0, {0, 0.55f, 0}, {1.8f, 0.55f, 3.8f});
  AddBox(*body, subs, 0, {0, 0.95f, 1.55f}, {1.7f, 0.12f, 0.5f});  // bonnet lip
  AddBox(*body, subs, 1, {0, 1.1f, -0.3f}, {1.5f, 0.6f, 1.8f});
  body->SetSubMeshCount(2);
  body->SetTriangles(0, subs[0]);
  body->SetTriangles(1, subs[1]);
  body->MarkChanged();
  // The materials follow the sub-mesh order: paint for 0, glass for 1.
  Solid("Body", body, {Material::Make("Paint", paint), Material::Make("Glass", Color::Hex(0x1d3557))}, car, {});

  auto wheel = Mesh::Cylinder(0.38f, 0.3f, 14);
  const auto tyre = Material::Make("Tyre", Color::Hex(0x2b2b2b));
  for (int i = 0; i < 4; ++i) {
    // The car faces along its local +z, so wheels 0 and 1 are at the front and 2 and 3 at the
    // rear. Odd numbers sit at positive x. For example, i = 2 gives x = -0.95 and z = -1.25.
    const float x = i % 2 ? 0.95f : -0.95f, z = i < 2 ? 1.25f : -1.25f;
    // The quarter turn about z lays the cylinder's axis along x, as an axle. The centre height
    // equals the radius, so the wheel touches y = 0.
    Solid("Wheel", wheel, {tyre}, car, {x, 0.38f, z}, Quat::Euler(0, 0, 90));
    // Trails are left by the two rear wheels, from their contact points at y = 0.
    if (i >= 2) {
      SceneObject* t = SceneObject::Create("Trail", car);
      t->transform().setLocalPosition({x, 0.0f, z});
      auto* tr = t->AddComponent<TrailRenderer>();
      tr->emitting = true;
      tr->width = 0.28f;
      tr->time = 2.f;
      tr->color = Color(0.08f, 0.08f, 0.08f, 0.55f);
    }
  }
  SceneObject* exhaust = SceneObject::Create("Smoke", car);
  // The body is 3.8 long and ends at z = -1.9, so the smoke starts just behind it.
  exhaust->transform().setLocalPosition({0.5f, 0.45f, -2.0f});
  auto* ps = exhaust->AddComponent<ParticleSystem>();
  ps->rate = 28.f;
  ps->lifetime = 1.1f;
  ps->startSize = 0.45f;
  ps->endSize = 1.6f;
  ps->startSpeed = 0.8f;
  return car;
}

SceneObject* Label(SceneObject* parent, const std::string& text, Vec2 anchor, Vec2 offset, Vec2 size, float font,
                   Color color, TextAnchor align) {
  SceneObject* o = SceneObject::Create("Label", parent);
  o->AddComponent<UIRect>()->Place(anchor, offset, size);
  auto* t = o->AddComponent<UIText>();
  t->text = text;
  t->fontSize = font;
  t->color = color;
  t->alignment = align;
  return o;
}

}  // namespace

RenderTestSceneInfo BuildRenderTestScene() {
  // Without this reset a second build would report the first scene's triangles as well.
  g_triangles = 0;
  RenderTestSceneInfo info;

  SceneObject* env = SceneObject::Create("Environment");
  env->AddComponent<RenderSettings>();
  auto* post = env->AddComponent<PostProcess>();
  post->vignette = 0.3f;

  SceneObject* sun = SceneObject::Create("Sun");
  sun->transform().setRotation(Quat::Euler(50, -35, 0));
  sun->AddComponent<Light>();

  SceneObject* camObj = SceneObject::Create("Main Camera");
  camObj->setTag("MainCamera");
  camObj->transform().setPosition({0, 26, -48});
  camObj->transform().LookAt({0, 0, 2});
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50.f;
  info.camera = cam;

  // Ground, track and kerbs.
  // Flat ground casts no shadow of its own (it would only fill the shadow map).
  Solid("Ground", Mesh::Plane(220, 220, 50), {Material::Make("Grass", Color::Hex(0x86d160))}, nullptr, {})
      ->GetComponent<MeshRenderer>()
      ->castShadows = false;
  auto ring = std::make_shared<Mesh>();
  ring->name = "Track";
  const int seg = 96;
  std::vector<std::uint32_t> idx;
  // Runs one step past the last segment to repeat the first pair of vertices, which closes the
  // ring. That makes 97 pairs, or 194 vertices, with the inner edge at even indices and the outer
  // edge at odd ones.
  for (int i = 0; i <= seg; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
    ring->vertices.push_back({std::cos(a) * 15.5f, 0.02f, std::sin(a) * 15.5f});
    ring->vertices.push_back({std::cos(a) * 24.5f, 0.02f, std::sin(a) * 24.5f});
  }
  for (int i = 0; i < seg; ++i) {
    // First inner vertex of this segment; b + 1 lies opposite it on the outer edge, and b + 2 and
    // b + 3 are the next pair. The last segment has b = 190 and reaches index 193, the final
    // vertex.
    const auto b = static_cast<std::uint32_t>(2 * i);
    // Clockwise seen from above.
    idx.insert(idx.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
  }
  ring->SetTriangles(0, idx);
  ring->MarkChanged();
  Solid("Track", ring, {Material::Make("Asphalt", Color::Hex(0x55595e))}, nullptr, {})
      ->GetComponent<MeshRenderer>()
      ->castShadows = false;
  auto kerb = Mesh::Cube({0.8f, 0.25f, 1.2f});
  const auto red = Material::Make("KerbRed", Color::Hex(0xe63946));
  const auto white = Material::Make("KerbWhite", Color::Hex(0xf1faee));
  // An even count keeps red and white alternating across the seam: block 47 is red and block 0 is
  // white.
  for (int i = 0; i < 48; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / 48.f;
    // Turning by minus the angle points the block's x axis outward along the radius. Its 0.8 width
    // then spans 14.7 to 15.5 on the inside and 24.5 to 25.3 on the outside, meeting the track
    // edges exactly.
    const Quat r = Quat::Euler(0, -a * 57.29578f, 0);
    for (float rad : {15.1f, 24.9f})
      Solid("Kerb", kerb, {i % 2 ? red : white}, nullptr, {std::cos(a) * rad, 0.12f, std::sin(a) * rad}, r);
  }

  // Trees: trunk and a round crown.
  auto trunk = Mesh::Cylinder(0.35f, 2.4f, 10);
  auto crown = Mesh::Sphere(1.8f, 16, 12);
  const auto bark = Material::Make("Bark", Color::Hex(0x8d5a3b));
  const auto leaves = Material::Make("Leaves", Color::Hex(0x2f9e44));
  const auto leaves2 = Material::Make("Leaves2", Color::Hex(0x66bb33));
  int tree = 0;
  for (int ringNo = 0; ringNo < 2; ++ringNo) {
    const int n = ringNo ? 22 : 10;
    const float rad = ringNo ? 34.f : 8.f;
    for (int i = 0; i < n; ++i) {
      // The outer ring is shifted by half a step, so its first tree stands at about 8.2 degrees
      // instead of 0.
      const float a = 2.f * kPi * (static_cast<float>(i) + 0.5f * static_cast<float>(ringNo)) / static_cast<float>(n);
      const Vec3 p{std::cos(a) * rad, 0, std::sin(a) * rad};
      SceneObject* t = SceneObject::Create("Tree");
      t->transform().setPosition(p);
      Solid("Trunk", trunk, {bark}, t, {0, 1.2f, 0});
      // The counter runs on across both rings, so trees 0, 3, 6 and so on get the second leaf
      // colour.
      Solid("Crown", crown, {tree++ % 3 ? leaves : leaves2}, t, {0, 3.4f, 0});
    }
  }
  // A few crates by the start line.
  auto crate = Mesh::Cube({1.2f, 1.2f, 1.2f});
  const auto wood = Material::Make("Crate", Color::Hex(0xf4a261));
  // Two layers of three: the remainder picks the column and the whole division the layer. Crate 4
  // goes to x = 28.4 and y = 1.8, resting on crate 1.
  for (int i = 0; i < 6; ++i)
    Solid("Crate", crate, {wood}, nullptr,
          {27.f + static_cast<float>(i % 3) * 1.4f, 0.6f + static_cast<float>(i / 3) * 1.2f, -2.f});

  // Angle 270 puts this car at z = -18, on the camera's side of the track. Angles grow as the cars
  // drive, so the yellow and blue ones start 30 and 60 degrees behind it.
  Car("CarRed", Color::Hex(0xe63946), 270.f, 18.f);
  Car("CarYellow", Color::Hex(0xffc300), 240.f, 20.f);
  Car("CarBlue", Color::Hex(0x2a9df4), 210.f, 22.f);

  // Interface overlay.
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<UICanvas>();
  SceneObject* panel = SceneObject::Create("HudPanel", canvas);
  panel->AddComponent<UIRect>()->Place({0, 1}, {20, -20}, {330, 190});
  auto* bg = panel->AddComponent<UIImage>();
  bg->color = Color(0.05f, 0.08f, 0.15f, 0.55f);
  bg->rounding = 14.f;
  const Color ink = Color::White();
  // These four labels are children of the panel, not of the canvas. The steps between their
  // offsets, 54, 40 and 38, are no smaller than the heights of the rows above, 50, 40 and 36, so
  // the rows do not overlap.
  Label(panel, "Lap 2/3", {0, 1}, {16, -12}, {300, 50}, 40, ink, TextAnchor::UpperLeft);
  Label(panel, "Position 1st", {0, 1}, {16, -66}, {300, 40}, 30, Color::Hex(0xffd166), TextAnchor::UpperLeft);
  Label(panel, "Time 00:42.17", {0, 1}, {16, -106}, {300, 36}, 28, ink, TextAnchor::UpperLeft);
  Label(panel, "Best 01:05.33", {0, 1}, {16, -144}, {300, 32}, 24, Color(0.8f, 0.85f, 0.9f), TextAnchor::UpperLeft);
  Label(canvas, "\u00a1Congrats!", {0.5f, 1}, {0, -30}, {600, 90}, 72, Color::Hex(0xffd166), TextAnchor::MiddleCenter);
  Label(canvas, "1250", {1, 1}, {-30, -30}, {260, 50}, 44, ink, TextAnchor::UpperRight);
  Label(canvas, "Coins", {1, 1}, {-30, -80}, {260, 30}, 24, Color(0.9f, 0.9f, 0.9f), TextAnchor::UpperRight);
  Label(canvas, "87 km/h", {1, 0}, {-30, 30}, {300, 70}, 56, ink, TextAnchor::LowerRight);
  Label(canvas, "Race mode \u00b7 Track 4", {0.5f, 0}, {0, 24}, {600, 40}, 28, ink, TextAnchor::LowerCenter);
  Label(canvas, "Press P to pause", {0, 0}, {30, 30}, {400, 30}, 22, Color(1, 1, 1, 0.8f), TextAnchor::LowerLeft);
  SceneObject* btn = SceneObject::Create("PauseButton", canvas);
  btn->AddComponent<UIRect>()->Place({1, 1}, {-30, -130}, {150, 60});
  auto* bimg = btn->AddComponent<UIImage>();
  bimg->color = Color::Hex(0x2a9df4);
  bimg->rounding = 12.f;
  btn->AddComponent<UIButton>();
  Label(btn, "Pause", {0.5f, 0.5f}, {0, 0}, {150, 60}, 30, ink, TextAnchor::MiddleCenter);

  // Covers what went through Solid; smoke, trails and the interface are not counted.
  info.triangles = g_triangles;
  return info;
}

}  // namespace tq
