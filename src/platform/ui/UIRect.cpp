/*
 * Computes where interface elements sit by resolving each rect against its parent's, recursively
 * up to a canvas or the bare screen. Nothing is cached, so a changed field takes effect at the
 * next query, and each query walks the ancestors again.
 */
#include "platform/ui/UIRect.h"

#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UILayout.h"

namespace tq {

namespace uilayout {

UIBox Resolve(const UIRect& r, const UIBox& p) {
  const float ax0 = p.x + r.anchorMin.x * p.width, ax1 = p.x + r.anchorMax.x * p.width;
  const float ay0 = p.y + r.anchorMin.y * p.height, ay1 = p.y + r.anchorMax.y * p.height;
  const float w = (ax1 - ax0) + r.sizeDelta.x, h = (ay1 - ay0) + r.sizeDelta.y;
  const float px = ax0 + (ax1 - ax0) * r.pivot.x + r.anchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * r.pivot.y + r.anchoredPosition.y;
  // A 200x80 rect with anchors and pivot (0.5, 0) and offset (0, 40) in a 1280x720 parent has its
  // pivot at (640, 40), so its corner is (540, 40).
  return {px - w * r.pivot.x, py - h * r.pivot.y, w, h};
}

UIBox ToScreen(const UIBox& b, float s, float screenH) {
  // The top edge, y + height, becomes the screen y: at scale 1.5 on a 1080 px high screen, y 40
  // and height 80 give 1080 - 180 = 900.
  return {b.x * s, screenH - (b.y + b.height) * s, b.width * s, b.height * s};
}

}  // namespace uilayout

void UIRect::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(bottom + top)};
  // Uneven margins shift the centre: left 10 and right 30 in a 1280 wide parent give width 1240
  // and offset -10, so x starts at 10.
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void UIRect::Place(Vec2 anchor, Vec2 offset, Vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = offset;
  sizeDelta = size;
}

UIBox UIRect::ParentRectOf(const SceneObject* o) {
  for (const SceneObject* p = o ? o->parent() : nullptr; p; p = p->parent()) {
    if (const UIRect* r = p->GetComponent<UIRect>()) return r->rect();
    if (const UICanvas* c = p->GetComponent<UICanvas>()) return c->rootRect();
  }
  // Not under a canvas: lay out against the bare screen.
  return {0.f, 0.f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

UIBox UIRect::rect() const {
  // A canvas on the same object defines the rect itself.
  if (const UICanvas* c = sceneObject()->GetComponent<UICanvas>()) return c->rootRect();
  return uilayout::Resolve(*this, ParentRectOf(sceneObject()));
}

UICanvas* UIRect::canvas() const { return sceneObject()->GetComponentInParent<UICanvas>(); }

UIBox UIRect::screenRect() const {
  const UICanvas* c = canvas();
  const float s = c ? c->scaleFactor() : 1.f;
  return uilayout::ToScreen(rect(), s, static_cast<float>(Screen::height()));
}

}  // namespace tq
