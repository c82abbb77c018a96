/*
 * Passes the label to the draw list, with its font size scaled.
 */
#include "platform/ui/UIText.h"

namespace tq {

void UIText::Draw(UIDrawList& out, const UIBox& box, float scale) const {
  out.Text(box, text, fontSize * scale, drawColor(), alignment, wrap);
}

}  // namespace tq
