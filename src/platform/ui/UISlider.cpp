/*
 * Turns a finger's x into a slider value and draws the result. Presses and drags go through
 * SetFromScreenX to SetValue, which clamps and notifies listeners only on a real change. One
 * pointer at a time owns the drag; a newer press takes it over.
 */
#include "platform/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace tq {

float UISlider::Clamp(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // Must precede the clamp, which would let NaN through.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float UISlider::normalizedValue() const {
  const float span = maxValue - minValue;
  // Also works for a reversed range: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
  return std::fabs(span) < 1e-9f ? 0.f : std::clamp((value_ - minValue) / span, 0.f, 1.f);
}

void UISlider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

void UISlider::SetValue(float v) {
  const float nv = Clamp(v);
  if (nv == value_) return;
  // Stored before notifying, so a listener reads the new value and setting it again ends at the
  // check above.
  value_ = nv;
  onValueChanged.Invoke(value_);
}

void UISlider::SetFromScreenX(float x) {
  const UIRect* r = sceneObject()->GetComponent<UIRect>();
  if (!r) return;
  const UIBox b = r->screenRect();
  const float t = b.width > 0.f ? std::clamp((x - b.x) / b.width, 0.f, 1.f) : 0.f;
  SetValue(minValue + (maxValue - minValue) * t);
}

void UISlider::PointerDown(int pointerId, Vec2 pos) {
  if (!AcceptsPointer()) return;
  dragPointer_ = pointerId;
  SetFromScreenX(pos.x);
}

void UISlider::PointerDrag(int pointerId, Vec2 pos) {
  if (pointerId == dragPointer_ && AcceptsPointer()) SetFromScreenX(pos.x);
}

void UISlider::PointerUp(int pointerId, Vec2 /*pos*/, bool /*over*/) {
  // No AcceptsPointer check here, so a drag ends even if the slider was disabled meanwhile. -1000
  // matches neither touch ids nor the mouse and script ids.
  if (pointerId == dragPointer_) dragPointer_ = -1000;
}

void UISlider::Draw(UIDrawList& out, const UIBox& b, float /*scale*/) const {
  const float trackH = b.height * 0.3f;
  const float cy = b.y + b.height * 0.5f;
  const Color t = tint;
  // drawColor() covers only the track's colour, so the fill and handle apply the tint themselves.
  auto tinted = [&](const Color& c) { return Color(c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a); };
  out.Rect({b.x, cy - trackH * 0.5f, b.width, trackH}, drawColor(), trackH * 0.5f);
  const float hx = b.x + b.width * normalizedValue();
  out.Rect({b.x, cy - trackH * 0.5f, hx - b.x, trackH}, tinted(fillColor), trackH * 0.5f);
  const float d = b.height * 0.8f;
  out.Rect({hx - d * 0.5f, cy - d * 0.5f, d, d}, tinted(handleColor), d * 0.5f, true);
}

}  // namespace tq
