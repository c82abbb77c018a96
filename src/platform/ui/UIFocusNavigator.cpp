#include "platform/ui/UIFocusNavigator.h"

#include <algorithm>
#include <limits>

#include "platform/app/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIFocusScope.h"
#include "platform/ui/UIRect.h"

namespace tq {

namespace {

constexpr Color kHighlight = Color(1.f, 0.95f, 0.35f, 1.f);
constexpr float kHighlightWidth = 6.f;  // canvas units

struct NavState {
  std::uint64_t engine = 0;     // Engine::instance(): an address can come back
  std::int64_t lastFrame = -1;  // Clock::serial: shown-only frames count too
  std::int64_t lastCount = -1;  // Clock::frameCount, to notice it set back
  double wall = 0.0;            // seconds of the frames processed, shown-only ones too
  Ref<UIFocusScope> scope;
  Ref<UIButton> focus;
  bool visible = true;
  double since = 0.0;
  bool sceneBack = false;
};

NavState& S() {
  static NavState s;
  return s;
}

bool Listed(const std::vector<UIButton*>& list, const UIButton* b) {
  return b && std::find(list.begin(), list.end(), b) != list.end();
}

// The nearest control in a direction (screen pixels, y down); straight
// ahead counts more than off to the side, and a control in line with this
// one (its box overlaps this one's row or column) comes before any that is
// not: Left from a row's end reaches the row's other button, not a nearer
// cell above it.
UIButton* Nearest(const std::vector<UIButton*>& list, UIButton* from, NavAction dir) {
  const UIBox ob = from->sceneObject()->GetComponent<UIRect>()->screenRect();
  const Vec2 o = ob.center();
  const bool across = dir == NavAction::Left || dir == NavAction::Right;
  UIButton* best = nullptr;
  bool bestInLine = false;
  float bestScore = std::numeric_limits<float>::max();
  for (UIButton* c : list) {
    if (c == from) continue;
    const UIBox cb = c->sceneObject()->GetComponent<UIRect>()->screenRect();
    const Vec2 p = cb.center();
    const float dx = p.x - o.x, dy = p.y - o.y;
    float ahead = 0.f, side = 0.f;
    switch (dir) {
      case NavAction::Up: ahead = -dy, side = dx; break;
      case NavAction::Down: ahead = dy, side = dx; break;
      case NavAction::Left: ahead = -dx, side = dy; break;
      case NavAction::Right: ahead = dx, side = dy; break;
      default: return from;
    }
    if (ahead <= 1.f) continue;
    const bool inLine =
        across ? cb.y < ob.y + ob.height && ob.y < cb.y + cb.height : cb.x < ob.x + ob.width && ob.x < cb.x + cb.width;
    const float score = ahead + 2.f * std::abs(side);
    if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
      bestScore = score;
      bestInLine = inLine;
      best = c;
    }
  }
  return best ? best : from;
}

// Moves through the reading order and wraps at both ends. With 4 controls, stepping back from
// index 0 gives -1 % 4 = -1, then +4 gives 3. If `from` is not listed, a forward step lands on the
// first control and a backward step on the last.
UIButton* Step(const std::vector<UIButton*>& list, UIButton* from, int step) {
  if (list.empty()) return nullptr;
  auto it = std::find(list.begin(), list.end(), from);
  const int n = static_cast<int>(list.size());
  int index = it == list.end() ? (step > 0 ? -1 : 0) : static_cast<int>(it - list.begin());
  index = ((index + step) % n + n) % n;
  return list[static_cast<std::size_t>(index)];
}

// A new screen on top: the highlight goes to where it was when that screen
// was last covered, or to its preferred control.
void Enter(NavState& s, UIFocusScope* top, double now) {
  UIFocusScope* old = s.scope.get();
  // Must run before the focus is cleared below. A scope that is merely covered keeps its focus for
  // later; one that was hidden gets null, so it next opens on its preferred control.
  if (old) old->Remember(old->isActiveAndEnabled() ? s.focus.get() : nullptr);
  s.scope = Ref<UIFocusScope>(top);
  s.since = now;
  s.focus = {};
  if (!top) return;
  const std::vector<UIButton*> list = top->Controls();
  // Taking it also empties it, so a remembered control is used once. It may have stopped being
  // selectable meanwhile, hence the Listed check.
  UIButton* back = top->TakeRemembered();
  s.focus = Ref<UIButton>(Listed(list, back) ? back : top->Preferred());
}

}  // namespace

UIFocusScope* UIFocusNavigator::TopScope() {
  const std::vector<UICanvas*> canvases = UICanvas::allCanvases();
  UIFocusScope* best = nullptr;
  std::size_t bestCanvas = 0;
  for (UIFocusScope* scope : UIFocusScope::shown()) {
    if (!scope->isActiveAndEnabled()) continue;
    UICanvas* c = scope->sceneObject()->GetComponentInParent<UICanvas>();
    const auto at = std::find(canvases.begin(), canvases.end(), c);
    if (at == canvases.end() || !c->isActiveAndEnabled()) continue;
    const auto index = static_cast<std::size_t>(at - canvases.begin());
    // Later canvases draw above; within one canvas the higher layer, then the later shown.
    if (!best || index > bestCanvas || (index == bestCanvas && scope->layer >= best->layer)) {
      best = scope;
      bestCanvas = index;
    }
  }
  return best;
}

void UIFocusNavigator::Process() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  NavState& s = S();
  // Once a frame, also in the frames that only show a scene standing still
  // (a replay at its end): its keys must work there too.
  const Clock& clock = e->clock();
  if (s.engine != e->instance() || clock.frameCount < s.lastCount) {
    s = NavState{};
    s.engine = e->instance();
  }
  if (clock.serial == s.lastFrame) return;
  s.lastFrame = clock.serial;
  s.lastCount = clock.frameCount;
  s.wall += clock.unscaledDeltaTime;
  s.sceneBack = false;

  const InputState& in = e->input();
  const double now = s.wall;
  if (in.pointerPressed()) s.visible = false;

  UIFocusScope* top = TopScope();
  if (top != s.scope.get()) Enter(s, top, now);
  const std::vector<UIButton*> list = top ? top->Controls() : std::vector<UIButton*>{};
  if (top && !Listed(list, s.focus.get())) s.focus = Ref<UIButton>(top->Preferred());

  if (in.GetNavDown(NavAction::Back)) {
    if (top && top->takesBack()) {
      if (UIButton* b = top->backButton.get(); b && b->AcceptsPointer()) b->Click();
    } else {
      s.sceneBack = true;
    }
    return;
  }
  constexpr NavAction kActions[] = {NavAction::Up,   NavAction::Down,     NavAction::Left,  NavAction::Right,
                                    NavAction::Next, NavAction::Previous, NavAction::Accept};
  for (NavAction a : kActions) {
    if (!in.GetNavDown(a)) continue;
    // One action a frame: what it presses may change every screen.
    if (!top) {
      s.visible = true;
      return;
    }
    if (top->onAction && top->onAction(a)) {
      s.visible = true;
      return;
    }
    if (!s.visible) {
      s.visible = true;
      return;
    }
    UIButton* f = s.focus.get();
    switch (a) {
      case NavAction::Accept:
        if (f && now - s.since >= kSettleSeconds) f->Click();
        break;
      case NavAction::Next: s.focus = Ref<UIButton>(Step(list, f, 1)); break;
      case NavAction::Previous: s.focus = Ref<UIButton>(Step(list, f, -1)); break;
      default:
        if (f) s.focus = Ref<UIButton>(Nearest(list, f, a));
        break;
    }
    return;
  }
}

UIButton* UIFocusNavigator::focused() {
  Process();
  const NavState& s = S();
  UIButton* b = s.focus.get();
  return s.visible && b && b->isActiveAndEnabled() ? b : nullptr;
}

void UIFocusNavigator::Focus(UIButton* b) {
  Process();
  NavState& s = S();
  UIFocusScope* top = s.scope.get();
  // A button outside the top scope's current controls is ignored, and a hidden highlight then
  // stays hidden.
  if (!top || !b || !Listed(top->Controls(), b)) return;
  s.focus = Ref<UIButton>(b);
  s.visible = true;
}

bool UIFocusNavigator::BackForScene() {
  Process();
  return S().sceneBack;
}

void UIFocusNavigator::AppendHighlight(UIDrawList& out) {
  const NavState& s = S();
  const Engine* e = Engine::CurrentOrNull();
  // Process is not called here, so state left by another engine has to be refused explicitly.
  if (!e || s.engine != e->instance() || !s.visible) return;
  const UIButton* b = s.focus.get();
  if (!b || !b->isActiveAndEnabled()) return;
  const UIRect* rect = b->sceneObject()->GetComponent<UIRect>();
  const UICanvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return;
  const UIBox r = rect->screenRect();
  const float w = kHighlightWidth * canvas->scaleFactor();
  // The frame lies outside the button: at scale 1.5 it is 9 px thick, and a 300x120 button gets a
  // 318x138 frame. The strips overlap at the corners, which does not show because the colour is
  // opaque.
  const float x = r.x - w, y = r.y - w, width = r.width + 2.f * w, height = r.height + 2.f * w;
  out.Rect({x, y, w, height}, kHighlight);
  out.Rect({x + width - w, y, w, height}, kHighlight);
  out.Rect({x, y, width, w}, kHighlight);
  out.Rect({x, y + height - w, width, w}, kHighlight);
}

void UIFocusNavigator::Reset() { S() = NavState{}; }

}  // namespace tq
