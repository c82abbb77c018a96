/*
 * Routes mouse and touch input to the interface's pointer handlers. Process runs once per frame
 * serial: a press is hit-tested from the topmost canvas down, and the handler found is remembered
 * under the pointer's id. Later drags and the release go to that handler, wherever the pointer is
 * by then. The table of held handlers is shared static state, dropped when the engine changes or
 * its serial goes back.
 */
#include "platform/ui/UIEventSystem.h"

#include <map>

#include "platform/app/Engine.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIPointerHandler.h"
#include "platform/ui/UIRect.h"

namespace tq {

namespace {

struct State {
  std::uint64_t engine = 0;  // Engine::instance(): an address can come back
  std::int64_t lastFrame = -1;
  std::map<int, Ref<Component>> held;  // finger -> handler it pressed
};

State& EventState() {
  static State s;
  return s;
}

// A handler takes presses even without a graphic; a graphic with raycastTarget blocks what is
// behind it even without a handler.
bool TakesPresses(const SceneObject* o) {
  for (const auto& c : o->components()) {
    if (!c->alive() || !c->enabled()) continue;
    if (const auto* g = dynamic_cast<const UIGraphic*>(c.get()); g && g->raycastTarget) return true;
    if (dynamic_cast<const UIPointerHandler*>(c.get())) return true;
  }
  return false;
}

// Depth-first in draw order; the last hit is the topmost.
void HitNode(SceneObject* o, const UIBox& parentBox, float scale, float screenH, float x, float y, bool root,
             SceneObject*& hit) {
  if (!o->activeSelf()) return;
  if (!root && o->GetComponent<UICanvas>()) return;
  const UIRect* r = o->GetComponent<UIRect>();
  const UIBox box = (r && !root) ? uilayout::Resolve(*r, parentBox) : parentBox;
  // Each match replaces the one before, so a child wins over its parent and a later sibling over
  // an earlier one. Children are visited whether or not the parent was hit, so those lying outside
  // its box can still be pressed.
  if (r && TakesPresses(o) && uilayout::ToScreen(box, scale, screenH).Contains(x, y)) hit = o;
  for (const auto& ch : o->children()) HitNode(ch.get(), box, scale, screenH, x, y, false, hit);
}

UIPointerHandler* HandlerOf(SceneObject* hit, Component** comp) {
  for (SceneObject* o = hit; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (!c->alive() || !c->enabled()) continue;
      if (auto* h = dynamic_cast<UIPointerHandler*>(c.get())) {
        if (comp) *comp = c.get();
        // The nearest enabled handler settles the search even when it refuses: a switched-off
        // button swallows the press instead of passing it to a handler further up.
        return h->AcceptsPointer() ? h : nullptr;
      }
    }
    // Tested after the canvas object's own components, so a handler on the canvas itself is still
    // found, but none above it.
    if (o->GetComponent<UICanvas>()) break;
  }
  return nullptr;
}

void Up(int id, Vec2 p) {
  auto& held = EventState().held;
  auto it = held.find(id);
  if (it == held.end()) return;
  Component* c = it->second.get();
  // Removed before the handler is called, since its listeners may come back here, for instance
  // through Reset, and change the table.
  held.erase(it);
  auto* h = dynamic_cast<UIPointerHandler*>(c);
  if (!h) return;
  // The hit test is repeated at the release point. A handler that no longer accepts pointers is
  // not returned, so it gets its PointerUp with over = false.
  h->PointerUp(id, p, UIEventSystem::HandlerAt(p.x, p.y) == h);
}

void Down(int id, Vec2 p) {
  if (EventState().held.count(id)) Up(id, p);  // its release never arrived
  Component* comp = nullptr;
  UIPointerHandler* h = HandlerOf(UIEventSystem::HitTest(p.x, p.y), &comp);
  if (!h) return;
  EventState().held[id] = Ref<Component>(comp);
  h->PointerDown(id, p);
}

void Drag(int id, Vec2 p) {
  auto it = EventState().held.find(id);
  if (it == EventState().held.end()) return;
  if (auto* h = dynamic_cast<UIPointerHandler*>(it->second.get())) h->PointerDrag(id, p);
}

}  // namespace

SceneObject* UIEventSystem::HitTest(float x, float y) {
  const auto canvases = UICanvas::allCanvases();
  const float sh = static_cast<float>(Screen::height());
  // Backwards through the draw order, so the canvas drawn last is asked first.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    UICanvas* c = *it;
    if (!c->isActiveAndEnabled()) continue;
    SceneObject* hit = nullptr;
    HitNode(c->sceneObject(), c->rootRect(), c->scaleFactor(), sh, x, y, true, hit);
    if (hit) return hit;
  }
  return nullptr;
}

UIPointerHandler* UIEventSystem::HandlerAt(float x, float y) {
  SceneObject* hit = HitTest(x, y);
  return hit ? HandlerOf(hit, nullptr) : nullptr;
}

void UIEventSystem::Reset() { EventState().held.clear(); }

void UIEventSystem::Process() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  State& s = EventState();
  const std::int64_t frame = e->clock().serial;
  // The old presses are forgotten without a PointerUp, as they belong to a run that is over.
  if (s.engine != e->instance() || frame < s.lastFrame) {
    s.held.clear();
    s.engine = e->instance();
  }
  // Process is called from the Update of each canvas; without this, a second canvas would deliver
  // the same presses again.
  if (frame == s.lastFrame) return;
  s.lastFrame = frame;

  const InputState& in = e->input();
  const Vec2 mp{in.pointerX(), in.pointerY()};
  if (in.GetMouseButtonDown(0)) Down(kMousePointerId, mp);
  else if (in.GetMouseButton(0) && (in.mouseDeltaX() != 0.f || in.mouseDeltaY() != 0.f)) Drag(kMousePointerId, mp);
  // Not an else branch: when the button goes down and up within one frame, both must be delivered,
  // the press first.
  if (in.GetMouseButtonUp(0)) Up(kMousePointerId, mp);

  // Copy: handlers may change the scene (and so the input's users) while we walk.
  const std::vector<Touch> touches = in.touches();
  for (const Touch& t : touches) {
    const Vec2 p{t.x, t.y};
    switch (t.phase) {
      case TouchPhase::Began: Down(t.fingerId, p); break;
      case TouchPhase::Moved: Drag(t.fingerId, p); break;
      case TouchPhase::Ended: Up(t.fingerId, p); break;
      case TouchPhase::Stationary: break;
    }
  }
}

}  // namespace tq
