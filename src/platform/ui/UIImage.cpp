/*
 * Loads an image's picture, replacing the current texture only once decoding succeeded, and draws
 * it or a plain rectangle.
 */
#include "platform/ui/UIImage.h"

namespace tq {

bool UIImage::SetTextureFromFile(const std::string& path) {
  auto t = Texture::LoadFile(path);
  if (!t) return false;
  texture = std::move(t);
  return true;
}

bool UIImage::SetTextureFromBytes(std::span<const std::uint8_t> bytes) {
  auto t = Texture::FromEncoded(bytes);
  if (!t) return false;
  texture = std::move(t);
  return true;
}

void UIImage::Draw(UIDrawList& out, const UIBox& box, float scale) const {
  // Without a usable texture the colour alone is drawn; rounding applies only there, scaled to
  // pixels.
  if (texture && texture->width() > 0) out.Image(box, texture, drawColor(), circleMask);
  else out.Rect(box, drawColor(), rounding * scale, circleMask);
}

}  // namespace tq
