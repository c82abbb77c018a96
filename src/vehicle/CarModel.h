#pragma once
// What a car looks like and the model built from it. The race's cars and
// opponents and the menu's car table all build their cars with
// BuildCarModel, so the car on the table is the car on the track.
//
// Model layout: "Model" > 0 "Container" > "body" (lights, glass, bumpers
// under it), the wheels ("wheelFrontLeft", "wheelFrontRight",
// "wheelRearLeft", "wheelRearRight"; a two-wheeler has "wheelFrontLeft" and
// "wheelRear"), each a pivot that steers apart from the wheel's spin axis.
// The model stands on its wheels at its origin.

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"

namespace tq {

class SceneObject;

struct CarLook {
  const char* name;  // as players know it ("Red Racer")
  Color body, trim;
  Vec3 bodySize;      // metres
  float cabinLength;  // share of the body length
  bool twoWheels;
  bool spoiler;
};

// The body's underside above the model's origin (the road).
constexpr float kCarBodyLift = 0.1f;

SceneObject* BuildCarModel(const CarLook& look, SceneObject* parent);

}  // namespace tq
