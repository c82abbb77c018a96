#include "race/TouchButtonsLayout.h"

#include "game_data/TouchOptions.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void TouchButtonsLayout::Awake() {
  for (UIButton* b : sceneObject()->GetComponentsInChildren<UIButton>(true)) {
    auto* rect = b->sceneObject()->GetComponent<UIRect>();
    if (!rect) continue;
    const SceneObject* label = b->sceneObject()->FindChild("Text");
    UIText* caption = label ? label->GetComponent<UIText>() : nullptr;
    buttons_.push_back({Ref<UIRect>(rect), Ref<UIButton>(b), Ref<UIText>(caption), rect->anchorMin, rect->pivot,
                        rect->anchoredPosition, rect->sizeDelta, b->normalColor,
                        caption ? caption->color : Color::White()});
  }
}

void TouchButtonsLayout::Apply() {
  const int size = TouchOptions::buttonSize();
  const int opacity = TouchOptions::opacity();
  const bool left = TouchOptions::leftHanded();
  const std::string now = std::to_string(size) + "/" + std::to_string(opacity) + "/" + std::to_string(left);
  if (now == applied_) return;
  applied_ = now;
  const float scale = TouchOptions::ButtonScale(size);
  const float alpha = static_cast<float>(opacity) / 100.f;
  // Grown away from the nearest edges, so that neighbours stay apart.
  auto grown = [scale](float offset) {
    const float sign = offset < 0.f ? -1.f : 1.f;
    const float from = sign * offset;
    return sign * (from <= kEdgeMargin ? from : kEdgeMargin + (from - kEdgeMargin) * scale);
  };
  for (const Placed& p : buttons_) {
    UIRect* rect = p.rect.get();
    if (!rect) continue;
    const Vec2 anchor = left ? Vec2{1.f - p.anchor.x, p.anchor.y} : p.anchor;
    rect->SetAnchors(anchor, anchor);
    rect->pivot = left ? Vec2{1.f - p.pivot.x, p.pivot.y} : p.pivot;
    rect->anchoredPosition = {grown(left ? -p.offset.x : p.offset.x), grown(p.offset.y)};
    rect->sizeDelta = {p.size.x * scale, p.size.y * scale};
    if (UIButton* b = p.button.get()) b->normalColor = Color(p.normal.r, p.normal.g, p.normal.b, p.normal.a * alpha);
    if (UIText* t = p.caption.get()) t->color = Color(p.text.r, p.text.g, p.text.b, p.text.a * alpha);
  }
}

}  // namespace tq
