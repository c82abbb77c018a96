#pragma once
// UIText: a text label drawn inside its UIRect. fontSize is in canvas units
// (scaled with the window); alignment places the text within the rect;
// `wrap` breaks lines at the rect's width. Text is UTF-8 ("¡" renders).
// Labels take no pointer presses unless raycastTarget is set.

#include <string>

#include "platform/ui/UIGraphic.h"

namespace tq {

class UIText : public UIGraphic {
 public:
  UIText() { raycastTarget = false; }

  std::string text;
  float fontSize = 32.f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = false;

  void Draw(UIDrawList& out, const UIBox& box, float scale) const override;
};

}  // namespace tq
