/*
 * Appends drawing commands to a list whose order is the painting order. Anything that would not
 * show, such as a fully transparent colour or empty text, is dropped on entry and takes up no
 * command.
 */
#include "platform/ui/UIDrawList.h"

#include <utility>

namespace tq {

void UIDrawList::Rect(const UIBox& box, const Color& color, float rounding, bool circle) {
  if (color.a <= 0.f) return;
  UIDrawCommand c;
  c.kind = UIDrawCommand::Kind::Rect;
  c.box = box;
  c.color = color;
  c.rounding = rounding;
  c.circle = circle;
  commands_.push_back(std::move(c));
}

void UIDrawList::Image(const UIBox& box, std::shared_ptr<const Texture> texture, const Color& tint, bool circle) {
  if (tint.a <= 0.f) return;
  UIDrawCommand c;
  c.kind = UIDrawCommand::Kind::Image;
  c.box = box;
  c.color = tint;
  // The command shares ownership, so the texture lives at least until the list is cleared or
  // destroyed.
  c.texture = std::move(texture);
  c.circle = circle;
  commands_.push_back(std::move(c));
}

void UIDrawList::Text(const UIBox& box, std::string text, float fontSize, const Color& color, TextAnchor alignment,
                      bool wrap) {
  if (text.empty() || color.a <= 0.f || fontSize <= 0.f) return;
  UIDrawCommand c;
  c.kind = UIDrawCommand::Kind::Text;
  c.box = box;
  c.color = color;
  c.text = std::move(text);
  c.fontSize = fontSize;
  c.alignment = alignment;
  c.wrap = wrap;
  commands_.push_back(std::move(c));
}

}  // namespace tq
