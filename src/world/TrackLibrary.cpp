#include "world/TrackLibrary.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/log/Log.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "vehicle/Checkpoints.h"
#include "vehicle/TrackRoute.h"
#include "world/Track.h"
#include "world/TrackAuthoring.h"
#include "world/TrackProps.h"

namespace tq {

namespace {

std::map<int, std::unique_ptr<BuiltTrack>>& Cache() {
  static std::map<int, std::unique_ptr<BuiltTrack>> cache;
  return cache;
}

std::string TwoDigitName(const char* prefix, int index) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%02d", prefix, index);
  return buf;
}

std::shared_ptr<Mesh> SharedPrimitive(Shape shape) {
  static std::shared_ptr<Mesh> cube = Mesh::SharedCube(), cyl = Mesh::Cylinder(0.5f, 1.f, 14),
                               sphere = Mesh::Sphere(0.5f, 12, 8), plane = Mesh::Plane(1.f, 1.f, 1),
                               ramp = BuildRampMesh(1.f, 1.f, 1.f);
  switch (shape) {
    case Shape::Box: return cube;
    case Shape::Cylinder: return cyl;
    case Shape::Sphere: return sphere;
    case Shape::Plane: return plane;
    case Shape::Ramp: return ramp;
  }
  return cube;
}

SceneObject* MeshObject(const std::string& name, SceneObject* parent, std::shared_ptr<Mesh> mesh,
                        std::vector<std::shared_ptr<Material>> materials, bool collider,
                        std::shared_ptr<Mesh> colliderMesh = nullptr) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<MeshFilter>()->mesh = mesh;
  auto* renderer = o->AddComponent<MeshRenderer>();
  renderer->materials = std::move(materials);
  // The track's own pieces never move: their light is baked.
  renderer->isStatic = true;
  if (collider) o->AddComponent<MeshCollider>()->setSharedMesh(colliderMesh ? colliderMesh : mesh);
  return o;
}

// A placed object of the description: its base sits on the given pose.
SceneObject* Placed(const PlacedObject& p, const TrackPath& path, SceneObject* parent) {
  const Pose pose = PlaceOnRoad(path, p.place);
  SceneObject* o = MeshObject(p.name, parent, SharedPrimitive(p.shape), {Material::Make(p.name, p.color)},
                              !PropHasBody(p.behaviour.kind));
  // Primitives are centred; lift by half the height so the base rests on
  // the spot (road placements) unless an absolute position says otherwise.
  // A ramp's low edge is its origin already.
  const float lift = p.place.onRoad && p.shape != Shape::Ramp ? p.size.y * 0.5f : 0.f;
  o->transform().setPositionAndRotation(pose.position + Vec3{0.f, lift, 0.f}, pose.rotation);
  o->transform().setLocalScale(p.size);
  AddPropBehaviour(o, p, path);
  if (p.behaviour.kind != PropKind::None) o->GetComponent<MeshRenderer>()->isStatic = false;
  return o;
}

void BuildRamp(const Ramp& r, const TrackPath& path, SceneObject* parent, const std::string& name) {
  const PathSample p = path.AtParam(r.at);
  const float width = p.width * r.widthScale;
  SceneObject* o = MeshObject(name, parent, BuildRampMesh(r.length, r.height, width),
                              {Material::Make("ramp", Color::Hex(0xf2b134))}, true);
  o->transform().setPositionAndRotation(p.centre + p.right * r.offset, Quat::LookRotation(p.forward, p.up));
  // Dark stripes across the slope and a white lip: a jump reads as one from afar.
  SceneObject* stripes = MeshObject("Jump Stripes", o, BuildRampStripes(r.length, r.height, width),
                                    {Material::Make("ramp stripes", Color::White())}, false);
  stripes->GetComponent<MeshRenderer>()->castShadows = false;
}

void SetPose(SceneObject* o, const Pose& p) { o->transform().setPositionAndRotation(p.position, p.rotation); }

void BuildRoom(const BuiltTrack& t, SceneObject* parent) {
  const TrackData& d = t.data;
  SceneObject* room = SceneObject::Create("Room", parent);
  Bounds b = t.road.mesh->bounds();
  const Vec3 c = b.center();
  const float size = d.roomSize;
  SceneObject* floor =
      MeshObject("Floor", room, Mesh::Plane(size, size, 8), {Material::Make(d.floorMaterial, d.floorColor)}, true);
  // A little under the road: at a distance the two would fight in the depth
  // buffer.
  floor->transform().setPosition({c.x, -0.3f, c.z});
  const float h = d.outdoor ? 3.f : d.wallHeight;
  const Color wall = d.outdoor ? Color::Hex(0x8a6a48) : d.wallColor;
  const char* names[4] = {"Wall North", "Wall South", "Wall East", "Wall West"};
  for (int i = 0; i < 4; ++i) {
    const bool ns = i < 2;
    const float sign = (i % 2 == 0) ? 1.f : -1.f;
    SceneObject* w = MeshObject(d.outdoor ? std::string(names[i]) + " Fence" : names[i], room,
                                SharedPrimitive(Shape::Box), {Material::Make("wall", wall)}, true);
    w->transform().setPosition(
        {c.x + (ns ? 0.f : sign * size * 0.5f), h * 0.5f, c.z + (ns ? sign * size * 0.5f : 0.f)});
    w->transform().setLocalScale(ns ? Vec3{size, h, 2.f} : Vec3{2.f, h, size});
    // The garden's picket fence is drawn with the dressing; this box only stops things.
    if (d.outdoor) w->GetComponent<MeshRenderer>()->setEnabled(false);
  }
  for (const auto& f : d.furniture) {
    SceneObject* o = Placed(f, t.path, room);
    // Modelled pieces are drawn with the dressing; the box stays as their collider.
    if (HasFurnitureModel(f.name)) o->GetComponent<MeshRenderer>()->setEnabled(false);
  }
  const TrackDecor& decor = t.decor;
  MeshObject("Furniture", room, decor.furniture, {Material::Make("furniture", Color::White())}, false);
  SceneObject* clutter = MeshObject("Clutter", room, decor.clutter, {Material::Make("clutter", Color::White())}, false);
  clutter->GetComponent<MeshRenderer>()->castShadows = false;

  const TrackLook& look = decor.look;
  auto* rs = room->AddComponent<RenderSettings>();
  rs->skyColor = look.skyColor;
  rs->horizonColor = look.horizonColor;
  rs->fogColor = look.fogColor;
  rs->fogStart = look.fogStart;
  rs->fogEnd = look.fogEnd;
  rs->ambientSky = look.ambientSky;
  rs->ambientGround = look.ambientGround;
  rs->shadowDistance = 60.f;
  // Light through the window (or the sun in the garden).
  SceneObject* sun = SceneObject::Create("Sun", room);
  sun->transform().setRotation(Quat::Euler(look.sunPitch, look.sunYaw, 0.f));
  auto* light = sun->AddComponent<Light>();
  light->color = look.sunColor;
  light->intensity = look.sunIntensity;
  light->shadowStrength = 0.6f;
}

// What the cars' progress is measured against: the centre line, the walls'
// distances along it, and the room a car must not leave.
void BuildRoute(const BuiltTrack& t, SceneObject& root) {
  const TrackData& d = t.data;
  auto* route = root.AddComponent<TrackRoute>();
  std::vector<Vec3> centres;
  std::vector<float> widths;
  for (const PathSample& s : t.path.samples()) {
    centres.push_back(s.centre);
    widths.push_back(s.width);
  }
  route->SetCentreLine(std::move(centres), std::move(widths));
  if (route->empty()) return;
  // Walls follow each other along the loop, at most a few dozen metres
  // apart: each is looked for a little ahead of the last, so a loop that
  // passes near itself cannot place one on the wrong stretch.
  int seg = 0;
  for (const CheckpointWall& w : d.checkpoints) {
    const TrackRoute::Fix f = route->Nearest(w.position, seg, 40);
    route->checkpoints.push_back(f.distance);
    seg = f.segment;
  }
  std::sort(route->checkpoints.begin(), route->checkpoints.end());
  route->shortcuts = ShortcutStrips(t.path, d);
  if (d.halfLapLine) route->halfLapDistance = route->Nearest(d.halfLapLine->position, 0, route->pointCount()).distance;
  const Vec3 c = t.road.mesh->bounds().center();
  const float half = d.roomSize * 0.5f + 2.f;
  // Under the floor, or over the walls and away: the car is lost.
  route->boundsMin = {c.x - half, -4.f, c.z - half};
  route->boundsMax = {c.x + half, d.outdoor ? 200.f : d.wallHeight + 20.f, c.z + half};
}

void BuildTrack(int index, SceneObject& root) {
  const BuiltTrack& t = TrackLibrary::Get(index);
  const TrackData& d = t.data;
  root.setName(TrackTemplateName(index));
  root.AddComponent<Track>()->trackIndex = index;
  BuildRoute(t, root);

  MeshObject("Road", &root, t.road.mesh, t.road.materials, true, t.road.collider);  // child 0

  SceneObject* grid = SceneObject::Create("StartGrid", &root);  // child 1
  for (int k = 0; k < kGridSize; ++k)
    SetPose(SceneObject::Create("StartPosition " + std::to_string(k), grid), d.startGrid[static_cast<std::size_t>(k)]);
  SetPose(SceneObject::Create("FinishLinePose", &root), *d.finishLine);    // child 2
  SetPose(SceneObject::Create("HalfLapLinePose", &root), *d.halfLapLine);  // child 3

  MeshObject("Barriers", &root, t.barriers.mesh, t.barriers.materials, true, t.barriers.collider);  // child 4

  SceneObject* ramps = SceneObject::Create("Ramps", &root);  // child 5
  for (std::size_t i = 0; i < d.ramps.size(); ++i) BuildRamp(d.ramps[i], t.path, ramps, "Jump " + std::to_string(i));

  BuildRoom(t, &root);  // child 6

  SceneObject* deco = SceneObject::Create("Decoration", &root);  // child 7
  for (const auto& o : d.decoration) {
    SceneObject* placed = Placed(o, t.path, deco);
    // Modelled pieces are drawn with the room's furniture; the shape stays as their collider.
    if (HasDecorationModel(o)) placed->GetComponent<MeshRenderer>()->setEnabled(false);
  }
  // Kerbs, lines and dirt patches painted on the road, and the chequered
  // finish across it (its collider is switched off by its name markers).
  SceneObject* paint =
      MeshObject("Road Paint", deco, t.decor.roadPaint, {Material::Make("paint", Color::White())}, false);
  paint->GetComponent<MeshRenderer>()->castShadows = false;
  SceneObject* strip = MeshObject("Finish Strip%billboard%water", deco, t.decor.finish,
                                  {Material::Make("finish", Color::White())}, true);
  const PathSample fin = t.path.AtDistance(0.f);
  strip->transform().setPositionAndRotation(fin.centre + fin.up * 0.08f, d.finishLine->rotation);

  SceneObject* props = SceneObject::Create("Props", &root);  // child 8
  for (const auto& o : d.props) Placed(o, t.path, props);
}

void BuildCheckpoints(const TrackData& d, SceneObject& root, const std::string& name) {
  root.setName(name);
  root.setTag("Checkpoints");
  root.AddComponent<Checkpoints>()->WallSize = d.wallSize;
  for (const auto& w : d.checkpoints) {
    SceneObject* o = SceneObject::Create(w.name, &root);
    o->setTag("Wall");
    o->setLayer(kIgnoreRaycastLayer);  // never taken for ground
    o->transform().setPositionAndRotation(w.position, w.rotation);
    o->transform().setLocalScale(d.wallSize);
    o->AddComponent<BoxCollider>()->setIsTrigger(true);
  }
}

void BuildObstacles(int index, SceneObject& root) {
  const BuiltTrack& t = TrackLibrary::Get(index);
  root.setName(ObstacleTemplateName(index));
  for (const auto& o : t.data.obstacles) Placed(o, t.path, &root);
}

int CurrentTrackIndex() {
  if (Engine* e = Engine::CurrentOrNull())
    if (Track* track = e->FindObjectOfType<Track>()) return track->trackIndex;
  return 0;
}

}  // namespace

const BuiltTrack& TrackLibrary::Get(int index) {
  auto& cache = Cache();
  auto it = cache.find(index);
  if (it != cache.end()) return *it->second;
  TrackData data = (index >= 0 && index < kTrackCount) ? LoadTrack(index) : FallbackTrack(index);
  if (!data.authored() || !CheckAuthoredTrack(data).empty()) {
    if (data.name != "Fallback oval")
      Log::Warning("Track " + std::to_string(index) + ": poses missing or unsound (" + CheckAuthoredTrack(data) +
                   "); deriving them now");
    AuthorTrack(data);
  }
  auto built = std::make_unique<BuiltTrack>(BuiltTrack{data, TrackPath(data.centreLine), {}, {}, {}});
  // A shortcut past the half-lap line would skip what counts the lap.
  const float half = built->path.NearestDistance(built->data.halfLapLine->position);
  std::erase_if(built->data.shortcuts, [&](const Shortcut& c) {
    const float from = built->path.DistanceOfParam(c.from), to = built->path.DistanceOfParam(c.to);
    if (half < from - kResetClearOfLines || half > to + kResetClearOfLines) return false;
    Log::Warning("Track " + std::to_string(index) + ": the shortcut from " + std::to_string(c.from) + " to " +
                 std::to_string(c.to) + " passes the half-lap line; left out");
    return true;
  });
  built->road = BuildRoadMesh(built->path, built->data);
  built->barriers = BuildBarrierMesh(built->path, built->data);
  built->decor = BuildTrackDecor(built->path, built->data, built->road.mesh->bounds().center());
  return *cache.emplace(index, std::move(built)).first->second;
}

void TrackLibrary::Reset() { Cache().clear(); }

std::string TrackTemplateName(int index) { return TwoDigitName("Track", index); }
std::string CheckpointTemplateName(int index) { return TwoDigitName("Checkpoints", index); }
std::string ObstacleTemplateName(int index) { return TwoDigitName("Obstacles", index); }

Pose FreeRideStartPose() { return {Vec3{0.f, kRoadLift + kGridLift, -4.f}, Quat::identity()}; }
Pose FreeRideSpawnerPose() { return {Vec3{0.f, kRoadLift + kGridLift + 0.5f, -30.f}, Quat::identity()}; }

void RegisterTrackTemplates(Engine& engine) {
  for (int i = 0; i < kTrackCount; ++i) {
    engine.RegisterTemplate(TrackTemplateName(i), [i](SceneObject& root) { BuildTrack(i, root); });
    engine.RegisterTemplate(CheckpointTemplateName(i), [i](SceneObject& root) {
      BuildCheckpoints(TrackLibrary::Get(i).data, root, CheckpointTemplateName(i));
    });
    engine.RegisterTemplate(ObstacleTemplateName(i), [i](SceneObject& root) { BuildObstacles(i, root); });
  }
  engine.RegisterTemplate(kFreeRideCheckpoints, [](SceneObject& root) {
    BuildCheckpoints(TrackLibrary::Get(CurrentTrackIndex()).data, root, kFreeRideCheckpoints);
  });
  engine.RegisterTemplate(kFreeRideRamps, [](SceneObject& root) {
    const BuiltTrack& t = TrackLibrary::Get(CurrentTrackIndex());
    root.setName(kFreeRideRamps);
    for (std::size_t i = 0; i < t.data.freeRideRamps.size(); ++i)
      BuildRamp(t.data.freeRideRamps[i], t.path, &root, "Free Ramp " + std::to_string(i));
  });
  engine.RegisterTemplate(kFreeRideSpawnPoint, [](SceneObject& root) {
    root.setName(kFreeRideSpawnPoint);
    const Pose p = FreeRideSpawnerPose();
    root.transform().setPositionAndRotation(p.position, p.rotation);
  });
}

}  // namespace tq
