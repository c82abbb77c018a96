#pragma once
// UICanvas: the root of a screen-space interface. Everything below it with a
// UIRect is laid out in reference units (1280x720 by default) and scaled
// with the window: the scale blends the width and height ratios
// geometrically by `matchWidthOrHeight` (0 follows the width, 1 the height).
//
// Canvases draw in `sortOrder` (then creation order), each in hierarchy order
// (parents before children, children in order), so later siblings draw over
// earlier ones. A hidden object draws nothing and takes no input, nor does
// anything below it.
//
// Pointer input (touch fingers, the mouse as one more finger) is routed to
// buttons and sliders in the Update of the first canvas that runs each frame
// (UIEventSystem), so it works headless and under the test harness; so are
// the menu actions of keys and pads (UIFocusNavigator), whose highlight is
// drawn after every canvas.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIGeometry.h"

namespace tq {

class UICanvas : public Component {
 public:
  Vec2 referenceResolution{1280.f, 720.f};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Presses reach the interface in view frames too.
  bool RunsInViewFrames() const override { return true; }

  // Screen pixels per canvas unit for a screen of the given size.
  float ScaleFactor(int screenW, int screenH) const;
  float scaleFactor() const;
  // The canvas itself in canvas units: origin 0,0, size = screen / scale.
  UIBox rootRect() const;

  // Appends what this canvas draws, back to front.
  void BuildDrawList(UIDrawList& out) const;

  // Enabled canvases in draw order.
  static std::vector<UICanvas*> allCanvases();
  // All canvases' draw lists, in draw order.
  static void BuildAll(UIDrawList& out);

 private:
  static std::vector<UICanvas*>& Registry();
};

}  // namespace tq
