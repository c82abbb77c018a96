/*
 * Records immediate-mode labels and buttons into one draw list per frame and works out button
 * clicks from the current engine's input. The list, the presses under way and the button font size
 * live in one static state, which SyncFrame brings up to date at the start of each drawing call. A
 * button exists only while it is being called, so a press is remembered from frame to frame by a
 * computed id.
 */
#include "platform/ui/Gui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/app/Engine.h"

namespace tq {

namespace {

struct GuiState {
  std::uint64_t engine = 0;  // Engine::instance(): an address can come back
  std::int64_t frame = -1;
  UIDrawList list;
  std::map<int, std::size_t> active;  // pointer -> id of the button it went down on
  int buttonFont = 0;
};

GuiState& G() {
  static GuiState s;
  return s;
}

std::int64_t CurrentFrame() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->clock().serial : 0;
}

void SyncFrame() {
  GuiState& g = G();
  const Engine* e = Engine::CurrentOrNull();
  const std::uint64_t id = e ? e->instance() : 0;
  const std::int64_t f = CurrentFrame();
  // Another engine, or a serial that went back, means the remembered presses belong to a finished
  // run. Setting the frame to -1 makes the test below clear the list even if the serials happen to
  // match.
  if (g.engine != id || f < g.frame) {
    g.active.clear();
    g.engine = id;
    g.frame = -1;
  }
  if (g.frame != f) {
    g.frame = f;
    g.list.Clear();
    g.list.frame = f;
  }
}

// Identity is the caption plus the box rounded to whole pixels. A button that moves a pixel or
// changes its caption between down and up therefore gets a new id and no click, and two buttons
// alike in both share one.
std::size_t ControlId(const UIBox& r, std::string_view text) {
  std::size_t h = std::hash<std::string_view>{}(text);
  for (float v : {r.x, r.y, r.width, r.height})
    h = h * 1000003u ^ static_cast<std::size_t>(static_cast<long long>(std::lround(v)));
  return h;
}

}  // namespace

void Gui::BeginFrame() { SyncFrame(); }

namespace {
bool g_imguiOpen = false;
}
bool Gui::imguiFrameOpen() { return g_imguiOpen; }
void Gui::SetImGuiFrameOpen(bool open) { g_imguiOpen = open; }

const UIDrawList& Gui::drawList() {
  SyncFrame();
  return G().list;
}

void Gui::SetButtonFontSize(int px) { G().buttonFont = px > 0 ? px : 0; }
int Gui::buttonFontSize() { return G().buttonFont > 0 ? G().buttonFont : kDefaultFontSize; }

void Gui::Label(const UIBox& rect, std::string_view text, const GuiStyle& style) {
  SyncFrame();
  const float size = static_cast<float>(style.fontSize > 0 ? style.fontSize : kDefaultFontSize);
  G().list.Text(rect, std::string(text), size, style.textColor, style.alignment, style.wordWrap);
}

bool Gui::Button(const UIBox& rect, std::string_view text) {
  SyncFrame();
  GuiState& g = G();
  const std::size_t id = ControlId(rect, text);
  bool clicked = false;
  bool held = false;
  bool hover = false;

  if (Engine* e = Engine::CurrentOrNull()) {
    const InputState& in = e->input();
    auto handle = [&](int pointer, float x, float y, bool down, bool up, bool isHeld) {
      const bool inside = rect.Contains(x, y);
      if (inside) hover = true;
      // Stored before the lookup below, so a pointer that goes down and up within one frame still
      // clicks.
      if (down && inside) g.active[pointer] = id;
      auto it = g.active.find(pointer);
      const bool mine = it != g.active.end() && it->second == id;
      if (mine && isHeld) held = true;
      if (up && mine) {
        // The press ends wherever the pointer comes up; only a release inside counts as a click.
        g.active.erase(it);
        if (inside) clicked = true;
      }
    };
    handle(kMousePointerId, in.pointerX(), in.pointerY(), in.GetMouseButtonDown(0), in.GetMouseButtonUp(0),
           in.GetMouseButton(0));
    for (const auto& t : in.touches())
      handle(t.fingerId, t.x, t.y, t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended,
             t.phase != TouchPhase::Ended);
  }

  const Color face = held ? Color(0.15f, 0.45f, 0.85f, 0.95f)
                          : (hover ? Color(0.3f, 0.3f, 0.35f, 0.9f) : Color(0.2f, 0.2f, 0.24f, 0.85f));
  // Corners are 12 % of the shorter side: 6 pixels for a 200x50 button.
  g.list.Rect(rect, face, std::min(rect.width, rect.height) * 0.12f);
  g.list.Text(rect, std::string(text), static_cast<float>(buttonFontSize()), Color::White(), TextAnchor::MiddleCenter,
              false);
  return clicked;
}

}  // namespace tq
