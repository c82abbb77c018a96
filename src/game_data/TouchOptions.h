#pragma once
// The player's choices for driving by touch, kept in the settings store
// (StoreKeys.h): the driving buttons' size (three steps) and opacity,
// left-handed placement (gas and brake on the left), tilt steering with the
// tilt that counts as straight, automatic gas, and vibration on a landing
// or a hard hit. Bad stored values read as the defaults, with a log line.

#include <string>

namespace tq {

class TouchOptions {
 public:
  static constexpr int kSizes = 3;
  static constexpr int kMinOpacity = 40, kOpacityStep = 20;  // percent
  // Tilt away from straight that steers fully, in degrees.
  static constexpr float kFullTiltDegrees = 25.f;

  static int buttonSize();  // 0..kSizes-1
  static void SetButtonSize(int step);
  // How much bigger the buttons are drawn at a size step.
  static float ButtonScale(int step);
  static std::string SizeCaption(int step);
  static int opacity();  // kMinOpacity..100
  static void SetOpacity(int percent);
  static bool leftHanded();
  static void SetLeftHanded(bool on);
  static bool tilt();
  static void SetTilt(bool on);
  static float tiltStraight();  // degrees
  static void SetTiltStraight(float degrees);
  static bool autoGas();
  static void SetAutoGas(bool on);
  static bool vibration();
  static void SetVibration(bool on);

  // Steering from a tilt reading: -1 (full left) .. 1 (full right).
  static float SteerFromTilt(float degrees);
};

}  // namespace tq
