#pragma once
// UIGraphic: base of interface elements that draw (UIText, UIImage,
// UISlider). `color` is the element's own colour; `tint` is multiplied in by
// a controlling button (pressed / disabled looks). A graphic with
// `raycastTarget` takes pointer presses: it hands them to the nearest button
// or slider at or above it and blocks elements below it.

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIDrawList.h"

namespace tq {

class UIGraphic : public Component {
 public:
  Color color = Color::White();
  Color tint = Color::White();
  bool raycastTarget = true;

  Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

  // Appends this element's drawing. `box` is its rect in screen pixels,
  // `scale` the canvas scale (pixels per canvas unit).
  virtual void Draw(UIDrawList& out, const UIBox& box, float scale) const = 0;
};

}  // namespace tq
