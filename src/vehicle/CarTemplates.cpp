/*
 * Turns two tables of constants, one for the player's cars and one for the opponents, into scene
 * object trees. RegisterCarTemplates hands the engine a builder per table row, and the builder
 * reads its row by index and wires the components together by pointer. A player's car is split
 * into a vehicle object, a physics ball and a camera rig under one root, while an opponent carries
 * body, collider and driver on the root itself. Row order is a car's identity: the same index
 * picks its name, look, handling and measured figures.
 */
#include "vehicle/CarTemplates.h"

#include <cstdio>
#include <memory>

#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/physics/PoseInterpolator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "vehicle/AICar.h"
#include "vehicle/CameraViews.h"
#include "vehicle/CarBody.h"
#include "vehicle/CarFigures.h"
#include "vehicle/CarModel.h"
#include "vehicle/EngineSound.h"
#include "vehicle/PlayerInput.h"
#include "vehicle/ResetToTrack.h"
#include "vehicle/SpeedFeel.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleCamera.h"
#include "vehicle/VehicleSurface.h"

namespace tq {

namespace {

// Joins prefix and number, so "Car" and 3 give "Car3". snprintf cuts the result at 31 characters,
// which the short prefixes used here stay well under.
std::string Numbered(const char* prefix, int index) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%d", prefix, index);
  return buf;
}

// The ball's radius; the model stands on the ball's lowest point.
constexpr float kBallRadius = 0.5f;

// The race's model: the car's own, with the smoke and skid trails that
// show while it slides.
SceneObject* BuildModel(const CarLook& look, SceneObject* parent) {
  SceneObject* model = BuildCarModel(look, parent);
  // The vehicle object is built 0.35 above the ball's centre, so -0.85 here puts the wheels 0.5
  // below that centre, at the ball's lowest point. The 0.35 must match the offset given to the
  // vehicle object in BuildCar.
  model->transform().setLocalPosition({0.f, -0.35f - kBallRadius, 0.f});
  SceneObject* container = model->GetChild(0);
  const Vec3 s = look.bodySize;
  SceneObject* smoke = SceneObject::Create("smoke", container);
  smoke->transform().setLocalPosition({0.f, 0.1f, -s.z * 0.5f});
  smoke->AddComponent<ParticleSystem>()->emission = false;
  // A two-wheeler gets a single trail on its centre line, named "trailLeft"; it has no
  // "trailRight", so code that looks the trails up by name must allow for that.
  const float tx = look.twoWheels ? 0.f : s.x * 0.5f;
  for (int side = 0; side < (look.twoWheels ? 1 : 2); ++side) {
    SceneObject* trail = SceneObject::Create(side == 0 ? "trailLeft" : "trailRight", container);
    trail->transform().setLocalPosition({side == 0 ? -tx : tx, 0.02f, -s.z * 0.33f});
    trail->AddComponent<TrailRenderer>()->emitting = false;
  }
  return model;
}

// What only a player's car shows: wind streaks off the roof's back
// corners, and dust where it lands.
void AddSpeedEffects(const CarLook& look, SceneObject* container) {
  const Vec3 s = look.bodySize;
  for (float side : {-1.f, 1.f}) {
    SceneObject* streak = SceneObject::Create(side < 0.f ? "streakLeft" : "streakRight", container);
    // For the Red Racer (1.1 x 0.45 x 2.0) this gives x = ±0.495, y = 0.1 + 0.585 = 0.685 and z =
    // -1.0.
    streak->transform().setLocalPosition({side * s.x * 0.45f, kCarBodyLift + s.y * 1.3f, -s.z * 0.5f});
    auto* tr = streak->AddComponent<TrailRenderer>();
    tr->emitting = false;
    tr->time = 0.3f;
    tr->width = 0.1f;
    tr->color = Color(1.f, 1.f, 1.f, 0.6f);
    tr->minVertexDistance = 0.25f;
  }
  SceneObject* dust = SceneObject::Create("landingDust", container);
  dust->transform().setLocalPosition({0.f, 0.05f, 0.f});
  auto* puff = dust->AddComponent<ParticleSystem>();
  puff->emission = false;
  puff->rate = 160.f;
  puff->lifetime = 0.7f;
  puff->startSize = 0.35f;
  puff->endSize = 1.4f;
  puff->startSpeed = 2.2f;
  puff->startColor = Color(0.78f, 0.7f, 0.58f, 0.6f);
  // Same colour as the start with zero alpha, so the dust fades out without changing hue.
  puff->endColor = Color(0.78f, 0.7f, 0.58f, 0.f);
  puff->maxParticles = 40;
}

// The rows of kCars fill these fields by position, so swapping two floats here still compiles but
// silently gives every car wrong handling.
struct Handling {
  float acceleration, steering, jumpForce, gravity, drift;
  bool motorcycleTilt, alwaysSmoke;
  float ballMass, ballDrag, ballSpinDrag;
};

struct CarSpec {
  CarLook look;
  Handling handling;
};

// Top speed on the ground is about 0.93 x acceleration / ballDrag (the ball
// rolls); the handling report measures it.
const CarSpec kCars[kCarCount] = {
    {{"Red Racer", Color::Hex(0xd8332a), Color::Hex(0x20252c), {1.1f, 0.45f, 2.0f}, 0.45f, false, true},
     {15.7f, 80.f, 0.35f, 10.f, 0.3f, false, false, 1.f, 0.9f, 0.1f}},
    {{"Blue Pickup", Color::Hex(0x2f6fd0), Color::Hex(0xd8dde4), {1.25f, 0.6f, 2.3f}, 0.35f, false, false},
     {14.3f, 70.f, 0.60f, 12.f, 0.3f, false, false, 1.4f, 0.7f, 0.1f}},
    {{"Green Buggy", Color::Hex(0x43a047), Color::Hex(0xf1c232), {1.2f, 0.5f, 1.8f}, 0.5f, false, false},
     {20.8f, 96.f, 0.30f, 9.f, 0.2f, false, true, 0.9f, 1.0f, 0.1f}},
    {{"Orange Scooter", Color::Hex(0xf57c00), Color::Hex(0x303030), {0.45f, 0.5f, 1.6f}, 0.3f, true, false},
     {21.f, 104.f, 0.32f, 10.f, 0.5f, true, false, 0.8f, 0.95f, 0.1f}},
    {{"Gold Supercar", Color::Hex(0xe8b923), Color::Hex(0x111111), {1.2f, 0.4f, 2.2f}, 0.4f, false, true},
     {25.3f, 86.f, 0.35f, 11.f, 0.3f, false, false, 1.1f, 1.0f, 0.1f}},
};

// The index must lie in 0..kCarCount-1, as the loop in RegisterCarTemplates ensures. The children
// are created in a fixed order, since their numbers (0 vehicle, 1 ball, 2 camera rig) follow from
// it.
void BuildCar(int index, SceneObject& root) {
  const CarSpec& def = kCars[index];
  root.setName(CarTemplateName(index));

  // 0: the vehicle object, put on the ball every physics step.
  SceneObject* vehicleObj = SceneObject::Create("Vehicle", &root);
  vehicleObj->transform().setLocalPosition({0.f, 0.35f, 0.f});
  vehicleObj->setTag("Player");
  // Moved onto the ball every step; its heading turns every frame by itself.
  vehicleObj->AddComponent<PoseInterpolator>()->rotation = false;
  // 1: the ball.
  SceneObject* ballObj = SceneObject::Create("Ball", &root);
  ballObj->setTag("Player");
  // The ball sits on the ray-exempt layer as well as containing the ray
  // origins, so the car's own ground rays never see it.
  ballObj->setLayer(kIgnoreRaycastLayer);
  auto* ball = ballObj->AddComponent<Rigidbody>();
  ball->setMass(def.handling.ballMass);
  ball->drag = def.handling.ballDrag;
  ball->angularDrag = def.handling.ballSpinDrag;
  ball->interpolation = RigidbodyInterpolation::Interpolate;
  auto* sphere = ballObj->AddComponent<SphereCollider>();
  sphere->setRadius(kBallRadius);
  sphere->setFriction(0.3f);

  // Larger than the ball: as built, the ball reaches 0.35 + 0.5 = 0.85 from this centre, so it
  // lies wholly inside the 1.1 trigger.
  auto* trigger = vehicleObj->AddComponent<SphereCollider>();
  trigger->setRadius(1.1f);
  trigger->setIsTrigger(true);
  vehicleObj->setLayer(kIgnoreRaycastLayer);

  SceneObject* model = BuildModel(def.look, vehicleObj);
  AddSpeedEffects(def.look, model->GetChild(0));

  auto* v = vehicleObj->AddComponent<Vehicle>();
  v->vehicleModel = model;
  v->sphere = ball;
  v->acceleration = def.handling.acceleration;
  v->steering = def.handling.steering;
  v->jumpForce = def.handling.jumpForce;
  v->gravity = def.handling.gravity;
  v->drift = def.handling.drift;
  v->motorcycleTilt = def.handling.motorcycleTilt;
  v->alwaysSmoke = def.handling.alwaysSmoke;
  vehicleObj->AddComponent<VehicleSurface>();
  // Added after Vehicle because its physics step reads the model pose that Vehicle has just set.
  auto* body = vehicleObj->AddComponent<CarBody>();
  body->size = def.look.bodySize;
  // The model's origin is on the road, so the box centre is the lift plus half the height: 0.1 +
  // 0.225 = 0.325 for the Red Racer. The box's underside then clears the road by 0.1.
  body->centre = {0.f, kCarBodyLift + def.look.bodySize.y * 0.5f, 0.f};
  // Must be the ball, the body that really moves: opponents find cars to yield to through this
  // pointer and skip entries without one, and Autopilot compares it with Vehicle's sphere to leave
  // itself out.
  vehicleObj->AddComponent<TrackProgress>()->body = ball;
  vehicleObj->AddComponent<ResetToTrack>();

  // 2: camera rig, behind and above the car.
  SceneObject* rig = SceneObject::Create("CameraRig", &root);
  rig->transform().setLocalPosition({0.f, 1.2f, 0.f});
  rig->AddComponent<PoseInterpolator>();
  SceneObject* camObj = SceneObject::Create("Camera", rig);
  camObj->transform().setLocalPosition({0.f, 2.6f, -6.5f});
  camObj->transform().setLocalRotation(Quat::Euler(14.f, 0.f, 0.f));
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 62.f;
  cam->farClip = 1500.f;
  auto* vc = vehicleObj->AddComponent<VehicleCamera>();
  vc->rig = rig;

  // A measured value, not one derived from the handling row, so a change to acceleration or drag
  // needs a new measurement to keep the speed effects and engine sound in scale.
  const float top = MeasuredFigures(index).topSpeed;
  auto* feel = vehicleObj->AddComponent<SpeedFeel>();
  feel->topSpeed = top;
  // These lookups rely on the names given in AddSpeedEffects, which must have run by now; rename
  // an object in both places.
  feel->streakLeft = model->FindDescendant("streakLeft")->GetComponent<TrailRenderer>();
  feel->streakRight = model->FindDescendant("streakRight")->GetComponent<TrailRenderer>();
  feel->dust = model->FindDescendant("landingDust")->GetComponent<ParticleSystem>();
  vehicleObj->AddComponent<EngineSound>()->topSpeed = top;
  // Behind (the pose above), far behind, low and close.
  auto* views = vehicleObj->AddComponent<CameraViews>();
  views->camera = camObj;
  // The first view takes its position from the camera but repeats the 14 degree pitch set above;
  // change both together, or choosing this view will tilt the camera away from its built pose.
  views->views = {{camObj->transform().localPosition(), {14.f, 0.f, 0.f}},
                  {{0.f, 4.4f, -10.5f}, {18.f, 0.f, 0.f}},
                  {{0.f, 1.1f, -3.8f}, {7.f, 0.f, 0.f}}};
  vehicleObj->AddComponent<PlayerInput>();
}

struct OpponentSpec {
  CarLook look;
  OpponentTuning tuning;
};

// Top speed = moveSpeed / (drag x step) at a pace of 1; a race scales
// moveSpeed by the track's opponent pace.
const OpponentSpec kOpponents[kOpponentCount] = {
    {{"Purple Van", Color::Hex(0x7b3fa0), Color::Hex(0xe0e0e0), {1.2f, 0.65f, 2.1f}, 0.5f, false, false},
     {0.398f, 0.095f, 1.0f, 0.85f}},
    {{"Teal Coupe", Color::Hex(0x1aa39a), Color::Hex(0x1b1b1b), {1.15f, 0.45f, 2.0f}, 0.45f, false, true},
     {0.402f, 0.1f, 1.0f, 0.85f}},
    {{"Pink Roadster", Color::Hex(0xe05a9c), Color::Hex(0xf5f5f5), {1.1f, 0.42f, 1.9f}, 0.4f, false, false},
     {0.406f, 0.1f, 1.0f, 0.85f}},
    {{"Grey Jeep", Color::Hex(0x7d8790), Color::Hex(0x3a3f44), {1.3f, 0.7f, 2.0f}, 0.55f, false, false},
     {0.4f, 0.105f, 1.0f, 0.85f}},
    {{"Lime Kart", Color::Hex(0x9ccc32), Color::Hex(0x202020), {1.0f, 0.35f, 1.6f}, 0.3f, false, true},
     {0.404f, 0.11f, 1.0f, 0.85f}},
};

void BuildOpponent(int index, SceneObject& root) {
  const OpponentSpec& def = kOpponents[index];
  root.setName(OpponentTemplateName(index));
  root.setTag(OpponentTag(index));
  auto* rb = root.AddComponent<Rigidbody>();
  rb->useGravity = false;  // the race start switches it on
  rb->drag = def.tuning.drag;
  // The driver pushes and brakes by velocity change, so mass matters in collisions rather than in
  // acceleration or top speed.
  rb->setMass(1.2f);
  // The driver sets the heading itself.
  rb->setConstraints(kFreezeRotation);
  rb->interpolation = RigidbodyInterpolation::Interpolate;
  auto* col = root.AddComponent<SphereCollider>();
  col->setRadius(0.55f);
  // The driver slides this sphere along without rolling it, so friction would hold it back;
  // sideways hold comes from Grip instead.
  col->setFriction(0.f);
  auto* ai = root.AddComponent<AICar>();
  // Added to the forward velocity at each unblocked step, while drag takes away a share of drag x
  // step. The two balance at top speed: 0.4 with drag 1 and a 0.02 s step settles near 20 m/s.
  ai->MoveSpeed = def.tuning.moveSpeed;
  ai->TurnSpeed = def.tuning.turnSpeed;
  // A share of 0.85 turns 4 m/s of sideways slip into 3.4 after one grounded step and 2.89 after
  // two.
  ai->Grip = def.tuning.grip;
  root.AddComponent<TrackProgress>()->body = rb;
  root.AddComponent<ResetToTrack>()->stuckSeconds = 4.f;
  SceneObject* model = BuildModel(def.look, &root);
  // Replaces the height from BuildModel: the root is the sphere's own centre here, so the wheels
  // go down by its radius, 0.55. Keep the two numbers equal.
  model->transform().setLocalPosition({0.f, -0.55f, 0.f});
}

}  // namespace

std::string CarTemplateName(int index) { return Numbered("Car", index); }
std::string CarDisplayName(int index) { return index >= 0 && index < kCarCount ? kCars[index].look.name : ""; }
// The index must be in range, unlike CarDisplayName, which answers an unknown car with an empty
// name. The reference points into the constant table and stays valid.
const CarLook& CarLookOf(int index) { return kCars[index].look; }
std::string OpponentTemplateName(int index) { return Numbered("Opponent", index); }
std::string OpponentTag(int index) { return Numbered("Opponent", index); }

// Returns a copy, so a race can scale moveSpeed for its track without touching the table.
OpponentTuning OpponentTuningOf(int index) { return kOpponents[index].tuning; }

// Each lambda captures its index by value, so a builder still knows its own row after the loop has
// moved on.
void RegisterCarTemplates(Engine& engine) {
  for (int i = 0; i < kCarCount; ++i)
    engine.RegisterTemplate(CarTemplateName(i), [i](SceneObject& root) { BuildCar(i, root); });
  for (int i = 0; i < kOpponentCount; ++i)
    engine.RegisterTemplate(OpponentTemplateName(i), [i](SceneObject& root) { BuildOpponent(i, root); });
}

}  // namespace tq
