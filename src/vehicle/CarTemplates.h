#pragma once
// The five player cars ("Car0".."Car4") and the five opponents
// ("Opponent0".."Opponent4") as templates.
//
// Player car layout: root
//   0 "Vehicle"   Vehicle, VehicleSurface, VehicleCamera, TrackProgress, a
//                 trigger tagged "Player"; under it the model (child 0 the container with
//                 "body", wheels, "smoke", "trailLeft", "trailRight")
//   1 "Ball"      the rolling ball: rigid body and sphere collider, "Player"
//   2 "CameraRig" pivot moved by VehicleCamera; child 0 carries the camera
// Opponent layout: root with rigid body (gravity off), sphere collider,
// AICar, TrackProgress and a tag of its own ("Opponent0".."Opponent4"); the model below.

#include <string>

#include "game_data/GameCounts.h"
#include "platform/app/Engine.h"
#include "vehicle/CarModel.h"

namespace tq {

constexpr int kOpponentCount = 5;

std::string CarTemplateName(int index);
// The car's name as players know it ("Red Racer").
std::string CarDisplayName(int index);
// How the car looks, for its model wherever it is shown (0..kCarCount-1).
const CarLook& CarLookOf(int index);
std::string OpponentTemplateName(int index);
std::string OpponentTag(int index);

struct OpponentTuning {
  float moveSpeed;  // velocity added per physics step along the nose
  float turnSpeed;  // share of the remaining turn per physics step
  float drag;       // rigid body drag; sets the top speed with moveSpeed
  float grip;       // share of the sideways velocity kept per step on the ground
};
OpponentTuning OpponentTuningOf(int index);

void RegisterCarTemplates(Engine& engine);

}  // namespace tq
