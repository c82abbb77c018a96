/*
 * Turns queued platform events into input state that stays fixed for a frame. The Queue functions
 * only append; BeginFrame clears the last frame's edges, replays the events in order, applies the
 * pad events, and then maps keys and pads to menu actions, which must come last because the
 * mapping reads the edges just set. Keys and pad inputs are converted to and from names and codes
 * through tables that serve both directions. The static Input functions forward to the InputState
 * of the current engine.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/app/Engine.h"

namespace tq {

namespace {
// `code` is the key's number in settings files (KeyStableCode): never change one.
struct NamedKey {
  std::string_view name;
  KeyCode key;
  int code;
};
// Order matters where a key appears twice: lookups by key take the first entry, so Return is
// written as "return", while "enter" is only understood when read. Codes must stay clear of 48 to
// 57 and 97 to 122, the digits and small letters, which KeyFromStableCode handles before it looks
// here.
constexpr NamedKey kNamed[] = {
    {"space", KeyCode::Space, 32},
    {"return", KeyCode::Return, 13},
    {"enter", KeyCode::Return, 13},
    {"escape", KeyCode::Escape, 27},
    {"backspace", KeyCode::Backspace, 8},
    {"tab", KeyCode::Tab, 9},
    {"left", KeyCode::LeftArrow, 256},
    {"right", KeyCode::RightArrow, 257},
    {"up", KeyCode::UpArrow, 258},
    {"down", KeyCode::DownArrow, 259},
    {"left shift", KeyCode::LeftShift, 260},
    {"right shift", KeyCode::RightShift, 261},
    {"left ctrl", KeyCode::LeftControl, 262},
    {"right ctrl", KeyCode::RightControl, 263},
    {"f1", KeyCode::F1, 270},
    {"f2", KeyCode::F2, 271},
    {"f3", KeyCode::F3, 272},
    {"f4", KeyCode::F4, 273},
    {"f5", KeyCode::F5, 274},
    {"f6", KeyCode::F6, 275},
    {"f7", KeyCode::F7, 276},
    {"f8", KeyCode::F8, 277},
    {"f9", KeyCode::F9, 278},
    {"f10", KeyCode::F10, 279},
    {"f11", KeyCode::F11, 280},
    {"f12", KeyCode::F12, 281},
};

// Relies on KeyCode running from A to Z and then Alpha0 to Alpha9 without a gap. KeyFromName and
// KeyName count on the same order.
bool IsLetterOrDigitKey(KeyCode key) {
  const int k = static_cast<int>(key);
  return k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Alpha9);
}

// Text names of the bindable pad inputs, in PadInput order from A.
constexpr std::string_view kPadInputNames[] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "leftx-",
    "leftx+",
    "lefty+",
    "lefty-",
    "rightx-",
    "rightx+",
    "righty+",
    "righty-",
    "lefttrigger",
    "righttrigger",
};
// PadInput::None has no name, hence the minus one. A new input without a name stops the build
// here, but a wrong order would not.
static_assert(std::size(kPadInputNames) == static_cast<std::size_t>(PadInput::Count) - 1);
}  // namespace

// Single letters match in either case, longer names only exactly as in the table: "A" gives the A
// key, "Space" gives None.
KeyCode KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    // The cast matters because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  for (const auto& n : kNamed)
    if (n.name == name) return n.key;
  return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
  // Static, because the returned view points into it and must stay valid after the call. Alpha0
  // lies 26 places after A and so picks '0'.
  static const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  if (IsLetterOrDigitKey(key))
    return std::string_view(letters).substr(
        static_cast<std::size_t>(static_cast<int>(key) - static_cast<int>(KeyCode::A)), 1);
  for (const auto& n : kNamed)
    if (n.key == key) return n.name;
  return "none";
}

int KeyStableCode(KeyCode key) {
  // Letters and digits use their character code, so A is 97 whatever its place in the enum.
  if (IsLetterOrDigitKey(key)) return static_cast<unsigned char>(KeyName(key)[0]);
  for (const auto& n : kNamed)
    if (n.key == key) return n.code;
  return 0;
}

// The inverse of KeyStableCode: 97 gives A and 13 gives Return. An unknown code, perhaps from a
// damaged settings file, becomes None rather than an invalid key.
KeyCode KeyFromStableCode(int code) {
  if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9'))
    return KeyFromName(std::string_view(std::string(1, static_cast<char>(code))));
  if (code == 0) return KeyCode::None;
  for (const auto& n : kNamed)
    if (n.code == code) return n.key;
  return KeyCode::None;
}

// Unlike a key's code, this is the enum value itself, so reordering PadInput changes what a stored
// number means.
PadInput PadInputFromCode(int code) {
  if (code <= 0 || code >= static_cast<int>(PadInput::Count)) return PadInput::None;
  return static_cast<PadInput>(code);
}

std::string_view PadInputName(PadInput input) {
  const int i = static_cast<int>(input);
  if (i <= 0 || i >= static_cast<int>(PadInput::Count)) return "none";
  // Value 1 is the first real input and has index 0; PadInputFromName adds the one back.
  return kPadInputNames[static_cast<std::size_t>(i - 1)];
}

PadInput PadInputFromName(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kPadInputNames); ++i)
    if (kPadInputNames[i] == name) return static_cast<PadInput>(static_cast<int>(i) + 1);
  return PadInput::None;
}

// --- Pads ---------------------------------------------------------------------

namespace {
// One direction of an axis. Multiplying by the sign makes a push in that direction positive: LeftX
// at -0.8 reads 0.8 for the half with sign -1 and -0.8 for the other, which the dead zone turns
// into 0.
struct PadAxisHalf {
  PadAxis axis;
  float sign;
};
// Stick directions and triggers, PadInput::LeftStickLeft onwards.
constexpr PadAxisHalf kAxisHalves[] = {
    {PadAxis::LeftX, -1.f},      {PadAxis::LeftX, 1.f},        {PadAxis::LeftY, 1.f},  {PadAxis::LeftY, -1.f},
    {PadAxis::RightX, -1.f},     {PadAxis::RightX, 1.f},       {PadAxis::RightY, 1.f}, {PadAxis::RightY, -1.f},
    {PadAxis::LeftTrigger, 1.f}, {PadAxis::RightTrigger, 1.f},
};
// Checks the count only; the entries must be kept in PadInput order by hand.
static_assert(std::size(kAxisHalves) ==
              static_cast<std::size_t>(PadInput::Count) - static_cast<std::size_t>(PadInput::LeftStickLeft));

// Rescales what lies past the dead zone, so the value grows from 0 instead of jumping. With a dead
// zone of 0.2, an input of 0.2 gives 0, 0.6 gives 0.5 and 1 gives 1. The floor on the divisor
// guards against a dead zone very close to 1.
float PadPastDeadZone(float v, float deadZone) {
  if (v <= deadZone) return 0.f;
  return std::min(1.f, (v - deadZone) / std::max(1e-6f, 1.f - deadZone));
}
}  // namespace

float PadState::ValueOf(PadInput input, const Axes& axes, const Buttons& buttons) const {
  const int i = static_cast<int>(input);
  if (i <= 0 || i >= static_cast<int>(PadInput::Count)) return 0.f;
  // Buttons come first in PadInput, in PadButton order and shifted by one for None, so the same
  // index serves the button arrays.
  if (input < PadInput::LeftStickLeft) return buttons[static_cast<std::size_t>(i - 1)] ? 1.f : 0.f;
  const PadAxisHalf& h = kAxisHalves[static_cast<std::size_t>(i - static_cast<int>(PadInput::LeftStickLeft))];
  const bool trigger = h.axis == PadAxis::LeftTrigger || h.axis == PadAxis::RightTrigger;
  return PadPastDeadZone(axes[static_cast<std::size_t>(h.axis)] * h.sign, trigger ? triggerDeadZone_ : stickDeadZone_);
}

float PadState::Value(PadInput input) const { return ValueOf(input, axes_, held_); }

// A button uses the edge recorded while events were applied, so a press and release within one
// frame still counts. A stick or trigger is compared between the start of the frame and now, so a
// flick out and back within one frame goes unseen.
bool PadState::Down(PadInput input) const {
  if (input == PadInput::None) return false;
  if (input < PadInput::LeftStickLeft) return down_[static_cast<std::size_t>(static_cast<int>(input) - 1)];
  return ValueOf(input, axesBefore_, heldBefore_) < kPressPoint && Value(input) >= kPressPoint;
}

bool PadState::Up(PadInput input) const {
  if (input == PadInput::None) return false;
  if (input < PadInput::LeftStickLeft) return up_[static_cast<std::size_t>(static_cast<int>(input) - 1)];
  // The old value goes through the current dead zones as well, so changing a dead zone alone
  // cannot fake an edge unless the axis also moved across the press point.
  return ValueOf(input, axesBefore_, heldBefore_) >= kPressPoint && Value(input) < kPressPoint;
}

PadInput PadState::AnyDown() const {
  // The lowest value wins, so a button is preferred to a stick or trigger that crosses its press
  // point in the same frame.
  for (int i = 1; i < static_cast<int>(PadInput::Count); ++i)
    if (Down(static_cast<PadInput>(i))) return static_cast<PadInput>(i);
  return PadInput::None;
}

void InputState::QueueKey(KeyCode key, bool down) {
  queue_.push_back({EvKind::Key, static_cast<int>(key), down, 0, 0});
}
void InputState::QueuePointerButton(int button, bool down) { queue_.push_back({EvKind::Button, button, down, 0, 0}); }
void InputState::QueuePointerMove(float x, float y) { queue_.push_back({EvKind::Move, 0, false, x, y}); }
void InputState::QueuePointerDelta(float dx, float dy) { queue_.push_back({EvKind::Delta, 0, false, dx, dy}); }
void InputState::QueueFinger(int id, float x, float y, bool down) {
  queue_.push_back({EvKind::Finger, id, down, x, y});
}
void InputState::QueueFingerMove(int id, float x, float y) { queue_.push_back({EvKind::FingerMove, id, false, x, y}); }

void InputState::QueuePadConnected(int padId, const std::string& name, bool canRumble) {
  // The event's `down` field carries canRumble here; ApplyPadEvents reads it back from there.
  padQueue_.push_back({PadEvKind::Connected, padId, 0, 0.f, canRumble, name});
}
void InputState::QueuePadDisconnected(int padId) {
  padQueue_.push_back({PadEvKind::Disconnected, padId, 0, 0.f, false, {}});
}
void InputState::QueuePadButton(int padId, PadButton button, bool down) {
  padQueue_.push_back({PadEvKind::Button, padId, static_cast<int>(button), 0.f, down, {}});
}
void InputState::QueuePadAxis(int padId, PadAxis axis, float value) {
  padQueue_.push_back({PadEvKind::Axis, padId, static_cast<int>(axis), value, false, {}});
}

void InputState::QueueNav(NavAction action) { queue_.push_back({EvKind::Nav, static_cast<int>(action), true, 0, 0}); }

// Counts the first mouse button or a new touch, in the frame it begins and not while it is held.
bool InputState::pointerPressed() const {
  if (buttonsDown_[0]) return true;
  for (const Touch& t : touches_)
    if (t.phase == TouchPhase::Began) return true;
  return false;
}

// The keyboard's menu bindings. Shift turns Tab into Previous.
void InputState::MapKeysToNav() {
  // Reads the held state after all of the frame's events, so Shift may have gone down long before
  // Tab or later in the same frame.
  const bool shift = held_[Index(KeyCode::LeftShift)] || held_[Index(KeyCode::RightShift)];
  const struct {
    KeyCode key;
    NavAction action;
  } bindings[] = {
      {KeyCode::UpArrow, NavAction::Up},     {KeyCode::DownArrow, NavAction::Down},
      {KeyCode::LeftArrow, NavAction::Left}, {KeyCode::RightArrow, NavAction::Right},
      {KeyCode::Return, NavAction::Accept},  {KeyCode::Space, NavAction::Accept},
      {kBackKey, NavAction::Back},
  };
  // Flags are only set here, so several keys for one action count once and actions from QueueNav
  // are kept.
  for (const auto& b : bindings)
    if (down_[Index(b.key)]) nav_[NavIndex(b.action)] = true;
  if (down_[Index(KeyCode::Tab)]) nav_[NavIndex(shift ? NavAction::Previous : NavAction::Next)] = true;
}

// Every pad's menu bindings: the d-pad or the left stick moves, A presses,
// B goes back, the shoulder buttons step left and right (the car carousel).
void InputState::MapPadsToNav() {
  const struct {
    PadInput input;
    NavAction action;
  } bindings[] = {
      {PadInput::DPadUp, NavAction::Up},
      {PadInput::LeftStickUp, NavAction::Up},
      {PadInput::DPadDown, NavAction::Down},
      {PadInput::LeftStickDown, NavAction::Down},
      {PadInput::DPadLeft, NavAction::Left},
      {PadInput::LeftStickLeft, NavAction::Left},
      {PadInput::LeftShoulder, NavAction::Left},
      {PadInput::DPadRight, NavAction::Right},
      {PadInput::LeftStickRight, NavAction::Right},
      {PadInput::RightShoulder, NavAction::Right},
      {PadInput::A, NavAction::Accept},
      {kPadBackInput, NavAction::Back},
  };
  // All pads feed the same flags; which pad pressed is not recorded.
  for (const PadState& p : pads_)
    for (const auto& b : bindings)
      if (p.Down(b.input)) nav_[NavIndex(b.action)] = true;
}

// Queues releases instead of clearing the state, so the next BeginFrame yields ordinary up edges
// and Ended touches, and code that waits for a release gets one.
void InputState::ReleaseAll() {
  for (const PadState& p : pads_) {
    for (std::size_t b = 0; b < PadState::kButtons; ++b)
      if (p.held_[b]) QueuePadButton(p.id_, static_cast<PadButton>(b), false);
    // Axes already at rest are skipped; the others return to 0 and so fall below the press point.
    for (std::size_t a = 0; a < PadState::kAxes; ++a)
      if (p.axes_[a] != 0.f) QueuePadAxis(p.id_, static_cast<PadAxis>(a), 0.f);
  }
  for (std::size_t i = 0; i < kKeys; ++i)
    if (held_[i]) QueueKey(static_cast<KeyCode>(i), false);
  for (int b = 0; b < 3; ++b)
    if (buttons_[static_cast<std::size_t>(b)]) QueuePointerButton(b, false);
  for (const auto& t : touches_)
    if (t.phase != TouchPhase::Ended) QueueFinger(t.fingerId, t.x, t.y, false);
}

bool InputState::anyKeyHeld() const { return std::find(held_.begin(), held_.end(), true) != held_.end(); }

bool InputState::anyKeyDown() const { return std::find(down_.begin(), down_.end(), true) != down_.end(); }

void InputState::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  buttonsDown_.fill(false);
  buttonsUp_.fill(false);
  nav_.fill(false);
  frameDeltaX_ = frameDeltaY_ = 0.f;
  // An ended touch stays in the list for the one frame that reports it. It must go before the
  // replay, or the same finger id coming down again would be taken for a touch already known.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  // Starting from Stationary makes Moved mean that the finger moved in this frame.
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;

  // A finger that comes up in the frame it went down is lifted in the next
  // frame instead, so the tap is seen as Began once and then Ended.
  std::vector<Event> later;
  for (const Event& e : queue_) {
    switch (e.kind) {
      case EvKind::Key: {
        if (e.code <= 0 || e.code >= static_cast<int>(kKeys)) break;
        const auto i = static_cast<std::size_t>(e.code);
        // The edge needs a change of state, so key repeat does not count as new presses. A tap
        // inside one frame sets both edges and leaves the key not held.
        if (e.down && !held_[i]) down_[i] = true;
        if (!e.down && held_[i]) up_[i] = true;
        held_[i] = e.down;
        break;
      }
      case EvKind::Button: {
        if (e.code < 0 || e.code >= 3) break;
        const auto i = static_cast<std::size_t>(e.code);
        if (e.down && !buttons_[i]) buttonsDown_[i] = true;
        if (!e.down && buttons_[i]) buttonsUp_[i] = true;
        buttons_[i] = e.down;
        break;
      }
      case EvKind::Move:
        // Each move adds its step from the last position: from 10 to 15 and back to 12 gives 5 - 3
        // = 2. Delta events add motion without moving the pointer.
        frameDeltaX_ += e.x - pointerX_;
        frameDeltaY_ += e.y - pointerY_;
        pointerX_ = e.x;
        pointerY_ = e.y;
        break;
      case EvKind::Delta:
        frameDeltaX_ += e.x;
        frameDeltaY_ += e.y;
        break;
      case EvKind::Finger: {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.code; });
        if (e.down) {
          // A second down for a finger already in the list is ignored.
          if (it == touches_.end()) touches_.push_back({e.code, e.x, e.y, TouchPhase::Began});
        } else if (it != touches_.end() && it->phase == TouchPhase::Began) {
          later.push_back(e);
        } else if (it != touches_.end()) {
          it->phase = TouchPhase::Ended;
          it->x = e.x;
          it->y = e.y;
        }
        break;
      }
      case EvKind::Nav:
        if (e.code >= 0 && e.code < static_cast<int>(NavAction::Count)) nav_[static_cast<std::size_t>(e.code)] = true;
        break;
      case EvKind::FingerMove: {
        for (auto& t : touches_)
          if (t.fingerId == e.code && t.phase != TouchPhase::Ended) {
            t.x = e.x;
            t.y = e.y;
            // A touch that began in this frame keeps Began even when it moves, so its start is not
            // missed; only its position changes.
            if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
          }
        break;
      }
    }
  }
  // The put-off lifts head the next frame's queue. By then the touch is Stationary, so the same
  // event ends it.
  queue_ = std::move(later);
  ApplyPadEvents();
  MapKeysToNav();
  MapPadsToNav();
}

// The pointer leads into pads_ and is good only until a pad is added or removed.
PadState* InputState::FindPadMutable(int padId) {
  for (PadState& p : pads_)
    if (p.id_ == padId) return &p;
  return nullptr;
}

const PadState* InputState::FindPad(int padId) const {
  for (const PadState& p : pads_)
    if (p.id_ == padId) return &p;
  return nullptr;
}

void InputState::ApplyPadEvents() {
  padsGone_.clear();
  padsNew_.clear();
  firstPadGone_ = false;
  // Rumble requests that nobody took during the last frame are dropped, not played late.
  rumble_.clear();
  for (PadState& p : pads_) {
    p.down_.fill(false);
    p.up_.fill(false);
    // Taken before the events are applied: Down and Up compare these copies with the new values.
    p.heldBefore_ = p.held_;
    p.axesBefore_ = p.axes_;
    // Copied every frame, so a changed setting reaches pads that are already connected.
    p.stickDeadZone_ = padStickDeadZone;
    p.triggerDeadZone_ = padTriggerDeadZone;
  }
  for (const PadEvent& e : padQueue_) {
    PadState* pad = FindPadMutable(e.padId);
    switch (e.kind) {
      case PadEvKind::Connected:
        // A repeated connect for a known id keeps the pad with its held buttons.
        if (pad) break;
        pads_.emplace_back();
        pads_.back().id_ = e.padId;
        pads_.back().name_ = e.name;
        pads_.back().canRumble_ = e.down;
        pads_.back().stickDeadZone_ = padStickDeadZone;
        pads_.back().triggerDeadZone_ = padTriggerDeadZone;
        padsNew_.push_back(e.padId);
        break;
      case PadEvKind::Disconnected:
        if (!pad) break;
        // Must be tested before the erase, which moves the next pad into first place.
        if (pad == &pads_.front()) firstPadGone_ = true;
        padsGone_.push_back(e.padId);
        // The erase leaves `pad` pointing at another pad or past the end, which is why each event
        // looks up its pad afresh.
        pads_.erase(pads_.begin() + (pad - pads_.data()));
        break;
      case PadEvKind::Button: {
        if (!pad || e.code < 0 || e.code >= static_cast<int>(PadState::kButtons)) break;
        const auto i = static_cast<std::size_t>(e.code);
        if (e.down && !pad->held_[i]) pad->down_[i] = true;
        if (!e.down && pad->held_[i]) pad->up_[i] = true;
        pad->held_[i] = e.down;
        break;
      }
      case PadEvKind::Axis: {
        if (!pad || e.code < 0 || e.code >= static_cast<int>(PadState::kAxes)) break;
        const bool trigger =
            e.code == static_cast<int>(PadAxis::LeftTrigger) || e.code == static_cast<int>(PadAxis::RightTrigger);
        // std::clamp would let NaN through, since every comparison with it is false. NaN and
        // infinities therefore become 0, a centred stick or a released trigger.
        const float v = std::isfinite(e.value) ? e.value : 0.f;
        pad->axes_[static_cast<std::size_t>(e.code)] = std::clamp(v, trigger ? 0.f : -1.f, 1.f);
        break;
      }
    }
  }
  padQueue_.clear();
}

bool InputState::AnyPadButtonDown(PadButton b) const {
  for (const PadState& p : pads_)
    if (p.GetButtonDown(b)) return true;
  return false;
}

void InputState::RequestRumble(int padId, float low, float high, float seconds) {
  const PadState* pad = FindPad(padId);
  // Requests for an unknown pad or one without rumble are ignored and not counted.
  if (!pad || !pad->canRumble()) return;
  ++rumbleCount_;
  rumble_.push_back({padId, std::clamp(low, 0.f, 1.f), std::clamp(high, 0.f, 1.f), std::max(0.f, seconds)});
}

std::vector<RumbleRequest> InputState::TakeRumbleRequests() {
  std::vector<RumbleRequest> out;
  // The swap empties rumble_, so each request is handed out once.
  out.swap(rumble_);
  return out;
}

// Looked up at every call, so the static functions follow a change of the current engine.
InputState& Input::state() { return Engine::Current().input(); }
bool Input::GetKey(KeyCode k) { return state().GetKey(k); }
bool Input::GetKeyDown(KeyCode k) { return state().GetKeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return state().GetKeyUp(k); }
bool Input::GetMouseButton(int b) { return state().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return state().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return state().GetMouseButtonUp(b); }
float Input::pointerX() { return state().pointerX(); }
float Input::pointerY() { return state().pointerY(); }
const std::vector<Touch>& Input::touches() { return state().touches(); }
bool Input::GetNavDown(NavAction a) { return state().GetNavDown(a); }
bool Input::anyKeyHeld() { return state().anyKeyHeld(); }
bool Input::anyKeyDown() { return state().anyKeyDown(); }
bool Input::touchScreenDevice() { return state().touchScreenDevice; }
const std::vector<PadState>& Input::pads() { return state().pads(); }
const PadState* Input::firstPad() { return state().firstPad(); }
bool Input::AnyPadButtonDown(PadButton b) { return state().AnyPadButtonDown(b); }
void Input::RequestRumble(int padId, float low, float high, float seconds) {
  state().RequestRumble(padId, low, high, seconds);
}

float Input::GetAxis(std::string_view name) {
  const InputState& s = state();
  if (name == "Mouse X") return s.mouseDeltaX() * s.mouseSensitivity;
  // The vertical axis is turned round: a delta of 4 at sensitivity 0.5 gives -2. Names other than
  // these two give 0.
  if (name == "Mouse Y") return -s.mouseDeltaY() * s.mouseSensitivity;
  return 0.f;
}

}  // namespace tq
