#pragma once
// UIEventSystem: routes this frame's pointer input to the interface. Each
// finger (and the mouse, as finger kMousePointerId) that goes down is
// hit-tested against all canvases, topmost first (the reverse of the draw
// order); the hit element's nearest UIPointerHandler at or above it gets
// PointerDown, later moves go to it as PointerDrag and the release as
// PointerUp. Called once per frame by the canvases (see UICanvas); tests may
// call HitTest directly.

#include "platform/ui/UIGeometry.h"

namespace tq {

class SceneObject;
class UIPointerHandler;

class UIEventSystem {
 public:
  // Handles the current frame's input (at most once per frame).
  static void Process();
  // The topmost element under a screen point that takes presses (a
  // raycast-target graphic, or an object with a button or slider), or null.
  static SceneObject* HitTest(float x, float y);
  // The handler that a press at that point would reach (null when none or blocked).
  static UIPointerHandler* HandlerAt(float x, float y);
  // Forgets every finger (scene loads, tests).
  static void Reset();
};

}  // namespace tq
