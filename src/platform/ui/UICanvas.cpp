/*
 * Lays out and draws screen-space canvases, and starts the interface's input handling from their
 * Update. Enabled canvases sit in a static registry; allCanvases copies and sorts it, and both
 * drawing and hit-testing take their order from there. Drawing walks each canvas's objects from
 * the root, resolving boxes in canvas units and converting them to screen pixels just before use.
 */
#include "platform/ui/UICanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRect.h"

namespace tq {

std::vector<UICanvas*>& UICanvas::Registry() {
  static std::vector<UICanvas*> list;
  return list;
}

// Appending makes this the order of enabling: a canvas switched off and on again moves above
// others of equal sortOrder.
void UICanvas::OnEnable() { Registry().push_back(this); }
void UICanvas::OnDisable() { std::erase(Registry(), this); }
void UICanvas::Update() {
  // Every running canvas calls this, but the event system handles input once per frame serial and
  // returns at once on repeats.
  UIEventSystem::Process();
  UIFocusNavigator::Process();
}

// Blending logarithms makes the mix geometric: 2560x720 against 1280x720 gives 1 and 0, and a
// match of 0.5 yields 2^0.5, about 1.41. Screen sizes below 1 count as 1, which keeps the
// logarithm finite.
float UICanvas::ScaleFactor(int sw, int sh) const {
  const float rw = referenceResolution.x > 0.f ? referenceResolution.x : 1280.f;
  const float rh = referenceResolution.y > 0.f ? referenceResolution.y : 720.f;
  const float lw = std::log2(static_cast<float>(std::max(sw, 1)) / rw);
  const float lh = std::log2(static_cast<float>(std::max(sh, 1)) / rh);
  const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  return std::exp2(lw + (lh - lw) * m);
}

float UICanvas::scaleFactor() const { return ScaleFactor(Screen::width(), Screen::height()); }

UIBox UICanvas::rootRect() const {
  const float s = scaleFactor();
  return {0.f, 0.f, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

namespace {
void DrawNode(const SceneObject* o, const UIBox& parentBox, float scale, float screenH, UIDrawList& out, bool root) {
  if (!o->activeSelf()) return;
  if (!root && o->GetComponent<UICanvas>()) return;  // a nested canvas draws itself
  const UIRect* r = o->GetComponent<UIRect>();
  // The root fills the whole canvas even if it has a UIRect; an object without one hands its
  // parent's box on to its children.
  const UIBox box = (r && !root) ? uilayout::Resolve(*r, parentBox) : parentBox;
  const UIBox px = uilayout::ToScreen(box, scale, screenH);
  for (const auto& c : o->components())
    if (c->alive() && c->enabled())
      if (const auto* g = dynamic_cast<const UIGraphic*>(c.get())) g->Draw(out, px, scale);
  for (const auto& ch : o->children()) DrawNode(ch.get(), box, scale, screenH, out, false);
}
}  // namespace

void UICanvas::BuildDrawList(UIDrawList& out) const {
  if (!isActiveAndEnabled()) return;
  DrawNode(sceneObject(), rootRect(), scaleFactor(), static_cast<float>(Screen::height()), out, true);
}

std::vector<UICanvas*> UICanvas::allCanvases() {
  std::vector<UICanvas*> out = Registry();
  // Must be stable, so that canvases with equal sortOrder keep their registry order.
  std::stable_sort(out.begin(), out.end(), [](UICanvas* a, UICanvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void UICanvas::BuildAll(UIDrawList& out) {
  for (UICanvas* c : allCanvases()) c->BuildDrawList(out);
  UIFocusNavigator::AppendHighlight(out);
}

}  // namespace tq
