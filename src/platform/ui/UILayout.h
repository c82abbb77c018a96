#pragma once
// Layout maths shared by UIRect, UICanvas and UIEventSystem (no graphics).

#include "platform/ui/UIGeometry.h"

namespace tq {

class UIRect;

namespace uilayout {

// A rect's box in canvas units given its parent's box.
UIBox Resolve(const UIRect& r, const UIBox& parent);
// Canvas units (y up) to screen pixels (y down).
UIBox ToScreen(const UIBox& canvasBox, float scale, float screenH);

}  // namespace uilayout
}  // namespace tq
