/*
 * Turns pointer presses into button events and tints. The list of pointers holding the button is
 * the only press state: PointerDown adds to it, PointerUp removes from it, and the scripted calls
 * go through the same two methods.
 */
#include "platform/ui/UIButton.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace tq {

void UIButton::Awake() {
  if (!targetGraphic) targetGraphic = sceneObject()->GetComponent<UIGraphic>();
  UpdateTint();
}

void UIButton::OnDisable() {
  pointers_.clear();
  UpdateTint();
}

// The interactable flag and the colours are plain fields that can change without a call, so the
// tint is worked out again every time.
void UIButton::LateUpdate() { UpdateTint(); }

void UIButton::UpdateTint() {
  if (UIGraphic* label = labelGraphic.get()) label->tint = interactable ? Color::White() : disabledColor;
  UIGraphic* g = targetGraphic.get();
  if (!g) return;
  g->tint = !interactable ? disabledColor : (isPressed() ? pressedColor : normalColor);
}

void UIButton::PointerDown(int pointerId, Vec2 /*pos*/) {
  if (!AcceptsPointer()) return;
  if (std::find(pointers_.begin(), pointers_.end(), pointerId) != pointers_.end()) return;
  pointers_.push_back(pointerId);
  UpdateTint();
  onPointerDown.Invoke();
}

void UIButton::PointerUp(int pointerId, Vec2 /*pos*/, bool over) {
  auto it = std::find(pointers_.begin(), pointers_.end(), pointerId);
  if (it == pointers_.end()) return;
  pointers_.erase(it);
  UpdateTint();
  onPointerUp.Invoke();
  // Checked after onPointerUp has run, so a listener that switches the button off there also stops
  // the click.
  if (over && AcceptsPointer()) onClick.Invoke();
}

void UIButton::Press(int pointerId) {
  if (!AcceptsPointer()) return;
  const UIRect* r = sceneObject()->GetComponent<UIRect>();
  PointerDown(pointerId, r ? r->screenCenter() : Vec2{});
}

void UIButton::Release(int pointerId) {
  const UIRect* r = sceneObject()->GetComponent<UIRect>();
  PointerUp(pointerId, r ? r->screenCenter() : Vec2{}, true);
}

// If Press is refused, Release finds no such pointer and no event fires.
void UIButton::Click(int pointerId) {
  Press(pointerId);
  Release(pointerId);
}

}  // namespace tq
