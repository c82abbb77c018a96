#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/app/Engine.h"

namespace tq {

namespace {
struct NamedKey {
  std::string_view name;
  KeyCode key;
};
constexpr NamedKey kNamed[] = {
    {"space", KeyCode::Space},
    {"return", KeyCode::Return},
    {"enter", KeyCode::Return},
    {"escape", KeyCode::Escape},
    {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},
    {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"left shift", KeyCode::LeftShift},
    {"right shift", KeyCode::RightShift},
    {"left ctrl", KeyCode::LeftControl},
    {"right ctrl", KeyCode::RightControl},
    {"f1", KeyCode::F1},
    {"f2", KeyCode::F2},
    {"f3", KeyCode::F3},
    {"f4", KeyCode::F4},
    {"f5", KeyCode::F5},
    {"f6", KeyCode::F6},
    {"f7", KeyCode::F7},
    {"f8", KeyCode::F8},
    {"f9", KeyCode::F9},
    {"f10", KeyCode::F10},
    {"f11", KeyCode::F11},
    {"f12", KeyCode::F12},
};
}  // namespace

KeyCode KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  for (const auto& n : kNamed)
    if (n.name == name) return n.key;
  return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
  static const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Alpha9))
    return std::string_view(letters).substr(static_cast<std::size_t>(k - static_cast<int>(KeyCode::A)), 1);
  for (const auto& n : kNamed)
    if (n.key == key) return n.name;
  return "none";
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

void InputState::ReleaseAll() {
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
  frameDeltaX_ = frameDeltaY_ = 0.f;
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;

  // A finger that comes up in the frame it went down is lifted in the next
  // frame instead, so the tap is seen as Began once and then Ended.
  std::vector<Event> later;
  for (const Event& e : queue_) {
    switch (e.kind) {
      case EvKind::Key: {
        if (e.code <= 0 || e.code >= static_cast<int>(kKeys)) break;
        const auto i = static_cast<std::size_t>(e.code);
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
      case EvKind::FingerMove: {
        for (auto& t : touches_)
          if (t.fingerId == e.code && t.phase != TouchPhase::Ended) {
            t.x = e.x;
            t.y = e.y;
            if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
          }
        break;
      }
    }
  }
  queue_ = std::move(later);
}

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
bool Input::anyKeyHeld() { return state().anyKeyHeld(); }
bool Input::anyKeyDown() { return state().anyKeyDown(); }
bool Input::touchScreenDevice() { return state().touchScreenDevice; }

float Input::GetAxis(std::string_view name) {
  const InputState& s = state();
  if (name == "Mouse X") return s.mouseDeltaX() * s.mouseSensitivity;
  if (name == "Mouse Y") return -s.mouseDeltaY() * s.mouseSensitivity;
  return 0.f;
}

}  // namespace tq
