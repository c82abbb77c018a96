#pragma once
// UISlider: a horizontal slider over its rect. `value` runs from minValue to
// maxValue (whole numbers only with `wholeNumbers`); a finger that goes down
// on it sets the value from its x and drags it. SetValue clamps and calls
// onValueChanged when the value changes; SetValueWithoutNotify does not.
// Drawn as a track (`color`), a fill (`fillColor`) and a round handle.

#include "platform/math/Color.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UIPointerHandler.h"

namespace tq {

class UISlider : public UIGraphic, public UIPointerHandler {
 public:
  UISlider() { color = Color(0.25f, 0.25f, 0.3f, 0.9f); }

  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  bool interactable = true;
  Color fillColor = Color::Hex(0x3fa9f5);
  Color handleColor = Color::White();
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  float normalizedValue() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  bool AcceptsPointer() const override { return interactable && isActiveAndEnabled(); }
  void PointerDown(int pointerId, Vec2 pos) override;
  void PointerDrag(int pointerId, Vec2 pos) override;
  void PointerUp(int pointerId, Vec2 pos, bool over) override;

  void Draw(UIDrawList& out, const UIBox& box, float scale) const override;

 private:
  float Clamp(float v) const;
  void SetFromScreenX(float x);
  float value_ = 0.f;
  int dragPointer_ = -1000;
};

}  // namespace tq
