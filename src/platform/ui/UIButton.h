#pragma once
// UIButton: a pressable element. Events, each a list of std::function:
//   onPointerDown  a finger (or the mouse, or a scripted press) goes down on it;
//   onPointerUp    that finger comes up again (wherever it is by then);
//   onClick        a finger that went down on it comes up over it.
// Every finger is tracked on its own: several fingers hold several buttons at
// once, and each release reaches the button its finger pressed. A button
// that is not `interactable` ignores new presses (it still blocks what lies
// behind it); a finger already holding it when it was switched off still
// gets its onPointerUp (so held flags clear) but no click. Hiding the button
// drops its fingers without events.
//
// `targetGraphic` (when set) is tinted normalColor / pressedColor /
// disabledColor; `labelGraphic` (when set) takes disabledColor too, so a
// button that cannot be pressed does not keep a bright caption. Press/Release/Click act like a finger for tests and the
// autoplayer.

#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UIPointerHandler.h"

namespace tq {

class UIButton : public Component, public UIPointerHandler {
 public:
  UIEvent<> onClick;
  UIEvent<> onPointerDown;
  UIEvent<> onPointerUp;
  bool interactable = true;
  Ref<UIGraphic> targetGraphic;
  Ref<UIGraphic> labelGraphic;
  Color normalColor = Color::White();
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.f);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  bool RunsInViewFrames() const override { return true; }

  // Scripted finger: down, up (over the button), or both.
  void Press(int pointerId = kScriptPointerId);
  void Release(int pointerId = kScriptPointerId);
  void Click(int pointerId = kScriptPointerId);

  bool isPressed() const { return !pointers_.empty(); }
  int pressCount() const { return static_cast<int>(pointers_.size()); }

  bool AcceptsPointer() const override { return interactable && isActiveAndEnabled(); }
  void PointerDown(int pointerId, Vec2 pos) override;
  void PointerUp(int pointerId, Vec2 pos, bool over) override;

 private:
  void UpdateTint();
  std::vector<int> pointers_;
};

}  // namespace tq
