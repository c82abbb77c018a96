#pragma once
// Input as the game sees it: keys held, pressed and released this frame, the
// first pointer button, the horizontal pointer axis "Mouse X", touch fingers,
// gamepads (buttons, sticks, triggers, connection and disconnection, rumble
// requests), and the menu actions of this frame (NavAction).
//
// A backend (the window, or a test script) queues events on InputState; the
// engine applies the queue at the start of each frame, so "pressed this
// frame" is true for exactly one frame.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/NavAction.h"
#include "platform/input/PadCode.h"

namespace tq {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  float x = 0.f, y = 0.f;  // pixels, origin top-left
  TouchPhase phase = TouchPhase::Began;
};

// One connected gamepad as of this frame.
class PadState {
 public:
  int id() const { return id_; }  // the backend's number for the pad
  const std::string& name() const { return name_; }
  bool canRumble() const { return canRumble_; }

  bool GetButton(PadButton b) const { return held_[Index(b)]; }
  bool GetButtonDown(PadButton b) const { return down_[Index(b)]; }
  bool GetButtonUp(PadButton b) const { return up_[Index(b)]; }
  // Raw position (see PadAxis for the ranges).
  float axis(PadAxis a) const { return axes_[static_cast<std::size_t>(a)]; }

  // How far a bindable input is pressed, 0..1: buttons 0 or 1; stick
  // directions and triggers past the dead zone, scaled so that the edge of
  // the dead zone gives 0 and full travel 1.
  float Value(PadInput input) const;
  // Pressed (a value of at least a half), and pressed or released this frame.
  bool Held(PadInput input) const { return Value(input) >= kPressPoint; }
  bool Down(PadInput input) const;
  bool Up(PadInput input) const;
  // Any input that went down this frame (PadInput::None when none did),
  // for capturing a binding.
  PadInput AnyDown() const;

  static constexpr float kPressPoint = 0.5f;

 private:
  friend class InputState;
  static constexpr std::size_t kButtons = static_cast<std::size_t>(PadButton::Count);
  static constexpr std::size_t kAxes = static_cast<std::size_t>(PadAxis::Count);
  using Buttons = std::array<bool, kButtons>;
  using Axes = std::array<float, kAxes>;
  static std::size_t Index(PadButton b) { return static_cast<std::size_t>(b); }
  float ValueOf(PadInput input, const Axes& axes, const Buttons& buttons) const;

  int id_ = 0;
  std::string name_;
  bool canRumble_ = false;
  float stickDeadZone_ = 0.2f;
  float triggerDeadZone_ = 0.05f;
  Buttons held_{}, down_{}, up_{}, heldBefore_{};
  Axes axes_{}, axesBefore_{};
};

struct RumbleRequest {
  int padId = 0;
  float low = 0.f, high = 0.f;  // strength of the two motors, 0..1
  float seconds = 0.f;
};

class InputState {
 public:
  // Event queue (backend or test side).
  void QueueKey(KeyCode key, bool down);
  void QueuePointerButton(int button, bool down);
  void QueuePointerMove(float x, float y);
  // Relative motion in pixels, added to this frame's "Mouse X".
  void QueuePointerDelta(float dx, float dy);
  void QueueFinger(int fingerId, float x, float y, bool down);
  void QueueFingerMove(int fingerId, float x, float y);
  // A menu action from a source other than the keyboard (a gamepad).
  void QueueNav(NavAction action);
  void QueuePadConnected(int padId, const std::string& name, bool canRumble);
  void QueuePadDisconnected(int padId);
  void QueuePadButton(int padId, PadButton button, bool down);
  // Value in PadAxis's range; clamped.
  void QueuePadAxis(int padId, PadAxis axis, float value);
  // Releases keys, pointer buttons, fingers and every pad's buttons and axes
  // (the window lost focus: their releases may never arrive).
  void ReleaseAll();

  // Applies queued events; called by the engine at the start of a frame.
  void BeginFrame();

  bool GetKey(KeyCode k) const { return held_[Index(k)]; }
  bool GetKeyDown(KeyCode k) const { return down_[Index(k)]; }
  bool GetKeyUp(KeyCode k) const { return up_[Index(k)]; }
  bool anyKeyHeld() const;
  bool anyKeyDown() const;
  bool GetMouseButton(int b) const { return b >= 0 && b < 3 && buttons_[b]; }
  bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && buttonsDown_[b]; }
  bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && buttonsUp_[b]; }
  float pointerX() const { return pointerX_; }
  float pointerY() const { return pointerY_; }
  float mouseDeltaX() const { return frameDeltaX_; }
  float mouseDeltaY() const { return frameDeltaY_; }
  const std::vector<Touch>& touches() const { return touches_; }
  // The action was asked for this frame: by its keyboard binding (arrows,
  // Tab, Shift+Tab, Return or Space, Escape), by any pad (d-pad or left
  // stick, shoulders for Left and Right, A, B) or queued by another source.
  bool GetNavDown(NavAction a) const { return nav_[NavIndex(a)]; }
  // A finger or the first pointer button went down this frame.
  bool pointerPressed() const;

  // Connected pads in the order they were connected: the first one is the
  // one a single player drives with.
  const std::vector<PadState>& pads() const { return pads_; }
  const PadState* firstPad() const { return pads_.empty() ? nullptr : &pads_.front(); }
  const PadState* FindPad(int padId) const;
  bool AnyPadButtonDown(PadButton b) const;
  // Pads that went away this frame, and whether one of them was the first.
  const std::vector<int>& padsDisconnected() const { return padsGone_; }
  bool firstPadDisconnected() const { return firstPadGone_; }
  const std::vector<int>& padsConnected() const { return padsNew_; }

  // Rumble on a pad that has motors (others ignore it). The backend takes
  // the requests after the frame; requests nobody took are dropped at the
  // start of the next one.
  void RequestRumble(int padId, float low, float high, float seconds);
  std::vector<RumbleRequest> TakeRumbleRequests();
  // Every request made since start (tests, headless runs).
  int rumbleRequestCount() const { return rumbleCount_; }

  // Vibration of a phone that has it (navigator.vibrate in a browser):
  // the backend takes the longest asked for after the frame.
  void RequestVibration(float seconds) { vibration_ = std::max(vibration_, seconds); }
  float TakeVibrationRequest() { return std::exchange(vibration_, 0.f); }

  // The device's tilt as a steering wheel, in degrees (right down is
  // positive), as the backend last read it; `tiltKnown` once it has.
  float tiltDegrees = 0.f;
  bool tiltKnown = false;
  // The game asks to read the tilt (where the browser needs the player's
  // permission, asked for at a press); the backend takes the request.
  void RequestTilt() { tiltAsked_ = true; }
  bool TakeTiltRequest() { return std::exchange(tiltAsked_, false); }

  // "Mouse X" is the frame's horizontal pointer motion times this factor.
  float mouseSensitivity = 0.1f;
  // The device is driven by touch (a phone or tablet), as the backend tells.
  bool touchScreenDevice = false;
  // Share of a stick's travel (and of a trigger's) that reads as 0, so a
  // worn stick does not steer on its own.
  float padStickDeadZone = 0.2f;
  float padTriggerDeadZone = 0.05f;

 private:
  static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
  static std::size_t NavIndex(NavAction a) { return static_cast<std::size_t>(a); }
  void MapKeysToNav();
  void MapPadsToNav();
  enum class EvKind { Key, Button, Move, Delta, Finger, FingerMove, Nav };
  struct Event {
    EvKind kind;
    int code;
    bool down;
    float x, y;
  };
  enum class PadEvKind { Connected, Disconnected, Button, Axis };
  struct PadEvent {
    PadEvKind kind;
    int padId;
    int code;
    float value;
    bool down;
    std::string name;
  };
  void ApplyPadEvents();
  PadState* FindPadMutable(int padId);

  std::vector<Event> queue_;
  std::vector<PadEvent> padQueue_;
  std::vector<PadState> pads_;
  std::vector<int> padsGone_, padsNew_;
  bool firstPadGone_ = false;
  std::vector<RumbleRequest> rumble_;
  float vibration_ = 0.f;
  bool tiltAsked_ = false;
  int rumbleCount_ = 0;
  static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  std::array<bool, 3> buttons_{}, buttonsDown_{}, buttonsUp_{};
  std::array<bool, static_cast<std::size_t>(NavAction::Count)> nav_{};
  float pointerX_ = 0.f, pointerY_ = 0.f;
  float frameDeltaX_ = 0.f, frameDeltaY_ = 0.f;
  std::vector<Touch> touches_;
};

// Facade over the current engine's input.
class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool GetKey(std::string_view name) { return GetKey(KeyFromName(name)); }
  static bool GetKeyDown(std::string_view name) { return GetKeyDown(KeyFromName(name)); }
  static bool GetMouseButton(int b);
  static bool GetMouseButtonDown(int b);
  static bool GetMouseButtonUp(int b);
  // "Mouse X" and "Mouse Y"; other names give 0.
  static float GetAxis(std::string_view name);
  static float pointerX();
  static float pointerY();
  static const std::vector<Touch>& touches();
  static bool GetNavDown(NavAction a);
  static bool anyKeyHeld();
  static bool anyKeyDown();
  static bool touchScreenDevice();
  static const std::vector<PadState>& pads();
  static const PadState* firstPad();
  static bool AnyPadButtonDown(PadButton b);
  static void RequestRumble(int padId, float low, float high, float seconds);
  static InputState& state();
};

}  // namespace tq
