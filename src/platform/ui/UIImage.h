#pragma once
// UIImage: a filled rectangle in `color`, or a picture tinted by `color`.
// Pictures come from a file or from downloaded bytes (SetTextureFromFile /
// SetTextureFromBytes; a broken picture logs a line and leaves the image as
// it was). `circleMask` clips the drawing to the circle inscribed in the
// rect; `rounding` rounds the corners of a plain rectangle (canvas units).
// A panel background is usually a UIImage: it blocks presses on what lies
// behind it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/render/Texture.h"
#include "platform/ui/UIGraphic.h"

namespace tq {

class UIImage : public UIGraphic {
 public:
  std::shared_ptr<const Texture> texture;
  bool circleMask = false;
  float rounding = 0.f;

  // True when the picture was loaded and is now shown.
  bool SetTextureFromFile(const std::string& path);
  bool SetTextureFromBytes(std::span<const std::uint8_t> bytes);
  void SetTexture(std::shared_ptr<const Texture> t) { texture = std::move(t); }

  void Draw(UIDrawList& out, const UIBox& box, float scale) const override;
};

}  // namespace tq
