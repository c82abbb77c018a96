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
  auto find = [this](const char* name) {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      if (UIRect* r = buttons_[i].rect.get(); r && r->sceneObject()->name() == name) return static_cast<int>(i);
    return -1;
  };
  const int a = find(kKeepOrder[0]), b = find(kKeepOrder[1]);
  if (a >= 0 && b >= 0) {
    buttons_[static_cast<std::size_t>(a)].swapWith = b;
    buttons_[static_cast<std::size_t>(b)].swapWith = a;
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
  for (const Placed& own : buttons_) {
    UIRect* rect = own.rect.get();
    if (!rect) continue;
    // Its place: its own, or mirrored its partner's.
    const Placed& p = left && own.swapWith >= 0 ? buttons_[static_cast<std::size_t>(own.swapWith)] : own;
    const Vec2 anchor = left ? Vec2{1.f - p.anchor.x, p.anchor.y} : p.anchor;
    rect->SetAnchors(anchor, anchor);
    rect->pivot = left ? Vec2{1.f - p.pivot.x, p.pivot.y} : p.pivot;
    rect->anchoredPosition = {grown(left ? -p.offset.x : p.offset.x), grown(p.offset.y)};
    rect->sizeDelta = {p.size.x * scale, p.size.y * scale};
    if (UIButton* b = own.button.get())
      b->normalColor = Color(own.normal.r, own.normal.g, own.normal.b, own.normal.a * alpha);
    if (UIText* t = own.caption.get()) t->color = Color(own.text.r, own.text.g, own.text.b, own.text.a * alpha);
  }
}

}  // namespace tq
