#pragma once
// UIPointerHandler: what UIEventSystem talks to (UIButton, UISlider). A
// component that implements it receives the presses that land on its rect
// or on a raycast-target graphic below it in the hierarchy. Positions are
// screen pixels (origin top left).

#include "platform/ui/UIGeometry.h"

namespace tq {

class UIPointerHandler {
 public:
  virtual ~UIPointerHandler() = default;
  // False: presses are swallowed (the element still blocks what is behind it).
  virtual bool AcceptsPointer() const = 0;
  virtual void PointerDown(int pointerId, Vec2 pos) = 0;
  virtual void PointerDrag(int /*pointerId*/, Vec2 /*pos*/) {}
  // `over`: the pointer came up over this element.
  virtual void PointerUp(int pointerId, Vec2 pos, bool over) = 0;
};

}  // namespace tq
