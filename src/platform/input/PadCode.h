#pragma once
// Gamepad buttons and axes in the standard layout of SDL's game-controller
// database (an Xbox-style pad: A at the bottom, B on the right), independent
// of the window library, and the bindable inputs built from them.

#include <string_view>

namespace tq {

// In the order of SDL's game-controller buttons.
enum class PadButton : int {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};

// Sticks run from -1 to 1 (x positive to the right, y positive up);
// triggers from 0 (released) to 1.
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// One thing on a pad that an action can be bound to: a button, one direction
// of a stick, or a trigger. The numbers are kept in settings files: append
// new values, never renumber.
enum class PadInput : int {
  None = 0,
  A = 1,
  B = 2,
  X = 3,
  Y = 4,
  Back = 5,
  Guide = 6,
  Start = 7,
  LeftStick = 8,
  RightStick = 9,
  LeftShoulder = 10,
  RightShoulder = 11,
  DPadUp = 12,
  DPadDown = 13,
  DPadLeft = 14,
  DPadRight = 15,
  LeftStickLeft = 16,
  LeftStickRight = 17,
  LeftStickUp = 18,
  LeftStickDown = 19,
  RightStickLeft = 20,
  RightStickRight = 21,
  RightStickUp = 22,
  RightStickDown = 23,
  LeftTrigger = 24,
  RightTrigger = 25,
  Count
};

constexpr PadInput PadInputOf(PadButton b) { return static_cast<PadInput>(static_cast<int>(b) + 1); }
// The pad's back key in menus (B, on the right), as Escape is the keyboard's.
constexpr PadInput kPadBackInput = PadInput::B;
// PadInput::None for values outside the table (a damaged settings file).
PadInput PadInputFromCode(int code);
// Short text names in the style of SDL's mapping strings ("a", "dpleft",
// "leftx-", "righttrigger"); "none" for None.
std::string_view PadInputName(PadInput input);
PadInput PadInputFromName(std::string_view name);

}  // namespace tq
