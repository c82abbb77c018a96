#pragma once
// UIRect: where an interface element sits, relative to its parent's UIRect
// (or to the canvas when the parent has none). Fields work like a
// RectTransform, all in canvas units with y up:
//   anchorMin/anchorMax  corners of the anchor box as fractions of the parent
//                        (0,0 bottom left; 1,1 top right);
//   pivot                the point of this rect that anchoredPosition places,
//                        as a fraction of its own size;
//   anchoredPosition     pivot offset from the anchor box's pivot point;
//   sizeDelta            size minus the anchor box's size (equal anchors: the
//                        size itself).
// The scene object's transform (rotation, scale) does not affect interface
// elements; only these fields place them.
// Example: a 200x80 button 40 units above the bottom centre:
//   r->SetAnchors({0.5f, 0}, {0.5f, 0}); r->pivot = {0.5f, 0};
//   r->anchoredPosition = {0, 40}; r->sizeDelta = {200, 80};

#include "platform/scene/Component.h"
#include "platform/ui/UIGeometry.h"

namespace tq {

class UICanvas;

class UIRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.f, 0.f};
  Vec2 sizeDelta{100.f, 100.f};

  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent, inset by the given margins (canvas units).
  void Stretch(float left = 0.f, float bottom = 0.f, float right = 0.f, float top = 0.f);
  // Fixed size at an anchor point of the parent; the pivot goes to the same
  // point of this rect, so Place({1,1}, {-10,-10}, {...}) hugs the top right.
  void Place(Vec2 anchor, Vec2 offset, Vec2 size);

  // This rect in canvas units (origin bottom left of the canvas, y up).
  UIBox rect() const;
  // This rect in screen pixels (origin top left, y down).
  UIBox screenRect() const;
  // Centre in screen pixels: where a finger presses this element.
  Vec2 screenCenter() const { return screenRect().center(); }
  // The canvas above this element, or nullptr.
  UICanvas* canvas() const;

  // The rect of the parent element (or canvas) in canvas units.
  static UIBox ParentRectOf(const SceneObject* o);
};

}  // namespace tq
