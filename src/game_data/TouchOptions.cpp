/*
 * Maps touch settings to integers in the store and back. Numeric setters clamp before writing and
 * getters read within the same bounds, while switches are stored as 0 or 1. Nothing is cached, so
 * SteerFromTilt uses a new straight angle from its next call.
 */
#include "game_data/TouchOptions.h"

#include <algorithm>
#include <cmath>

#include "game_data/StoreKeys.h"

namespace tq {

using namespace store_keys;

int TouchOptions::buttonSize() { return kTouchButtonSize.GetInRange(0, kSizes - 1); }
void TouchOptions::SetButtonSize(int step) { kTouchButtonSize.Set(std::clamp(step, 0, kSizes - 1)); }

float TouchOptions::ButtonScale(int step) {
  constexpr float kScales[kSizes] = {1.f, 1.2f, 1.4f};
  return kScales[std::clamp(step, 0, kSizes - 1)];
}

std::string TouchOptions::SizeCaption(int step) {
  constexpr const char* kNames[kSizes] = {"NORMAL", "LARGE", "LARGEST"};
  return kNames[std::clamp(step, 0, kSizes - 1)];
}

int TouchOptions::opacity() {
  const int v = kTouchOpacity.GetInRange(kMinOpacity, 100);
  // Rounds down to a step counted from kMinOpacity: a stored 75 gives 75 - 35 % 20 = 60.
  return v - (v - kMinOpacity) % kOpacityStep;
}
void TouchOptions::SetOpacity(int percent) { kTouchOpacity.Set(std::clamp(percent, kMinOpacity, 100)); }

bool TouchOptions::leftHanded() { return kTouchLeftHanded.GetInRange(0, 1) == 1; }
void TouchOptions::SetLeftHanded(bool on) { kTouchLeftHanded.Set(on ? 1 : 0); }

bool TouchOptions::tilt() { return kTouchTilt.GetInRange(0, 1) == 1; }
void TouchOptions::SetTilt(bool on) { kTouchTilt.Set(on ? 1 : 0); }

float TouchOptions::tiltStraight() { return static_cast<float>(kTouchTiltStraight.GetInRange(-900, 900)) / 10.f; }
void TouchOptions::SetTiltStraight(float degrees) {
  // Stored in tenths of a degree, so 12.34 is kept as 123 and reads back as 12.3.
  kTouchTiltStraight.Set(static_cast<int>(std::lround(std::clamp(degrees, -90.f, 90.f) * 10.f)));
}

bool TouchOptions::autoGas() { return kTouchAutoGas.GetInRange(0, 1) == 1; }
void TouchOptions::SetAutoGas(bool on) { kTouchAutoGas.Set(on ? 1 : 0); }

bool TouchOptions::vibration() { return kTouchVibration.GetInRange(0, 1) == 1; }
void TouchOptions::SetVibration(bool on) { kTouchVibration.Set(on ? 1 : 0); }

float TouchOptions::SteerFromTilt(float degrees) {
  // With straight at 10 degrees, a reading of 22.5 gives 0.5, and 35 or more gives 1.
  return std::clamp((degrees - tiltStraight()) / kFullTiltDegrees, -1.f, 1.f);
}

}  // namespace tq
