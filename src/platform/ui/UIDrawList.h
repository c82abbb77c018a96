#pragma once
// UIDrawList: what the on-screen interface wants drawn this frame, in screen
// pixels (origin top left), back to front. Built without any graphics API,
// so headless runs and tests can inspect it; the renderer turns it into
// triangles.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"
#include "platform/ui/UIGeometry.h"

namespace tq {

struct UIDrawCommand {
  enum class Kind { Rect, Image, Text };
  Kind kind = Kind::Rect;
  UIBox box;
  Color color;
  float rounding = 0.f;                    // Rect: corner radius in pixels
  std::shared_ptr<const Texture> texture;  // Image
  bool circle = false;                     // Image/Rect: clipped to the inscribed circle
  std::string text;                        // Text (UTF-8)
  float fontSize = 0.f;                    // Text: pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = false;
};

class UIDrawList {
 public:
  void Clear() { commands_.clear(); }
  void Rect(const UIBox& box, const Color& color, float rounding = 0.f, bool circle = false);
  void Image(const UIBox& box, std::shared_ptr<const Texture> texture, const Color& tint, bool circle);
  void Text(const UIBox& box, std::string text, float fontSize, const Color& color, TextAnchor alignment, bool wrap);
  const std::vector<UIDrawCommand>& commands() const { return commands_; }
  bool empty() const { return commands_.empty(); }

  // Frame the list was built for (the renderer ignores stale lists).
  std::int64_t frame = -1;

 private:
  std::vector<UIDrawCommand> commands_;
};

}  // namespace tq
