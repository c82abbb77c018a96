#pragma once
// Input as the game sees it: keys held, pressed and released this frame, the
// first pointer button, the horizontal pointer axis "Mouse X", touch fingers.
//
// A backend (the window, or a test script) queues events on InputState; the
// engine applies the queue at the start of each frame, so "pressed this
// frame" is true for exactly one frame.

#include <array>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"

namespace tq {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  float x = 0.f, y = 0.f;  // pixels, origin top-left
  TouchPhase phase = TouchPhase::Began;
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

  // "Mouse X" is the frame's horizontal pointer motion times this factor.
  float mouseSensitivity = 0.1f;
  // The device is driven by touch (a phone or tablet), as the backend tells.
  bool touchScreenDevice = false;

 private:
  static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
  enum class EvKind { Key, Button, Move, Delta, Finger, FingerMove };
  struct Event {
    EvKind kind;
    int code;
    bool down;
    float x, y;
  };
  std::vector<Event> queue_;
  static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  std::array<bool, 3> buttons_{}, buttonsDown_{}, buttonsUp_{};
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
  static bool anyKeyHeld();
  static bool anyKeyDown();
  static bool touchScreenDevice();
  static InputState& state();
};

}  // namespace tq
