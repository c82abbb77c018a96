// Downloaded picture bytes, whatever they hold: decoded or refused, never
// beyond the size limits.

#include "FuzzSupport.h"
#include "platform/render/Texture.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  const auto texture = Texture::Decode({data, size}, why);
  if (!texture) {
    if (why.empty()) fuzz::Fail("a refusal without a reason");
    return 0;
  }
  // Widened to 64 bits so that w * h cannot wrap: 70,000 by 70,000 is 4,900,000,000, too much for
  // 32 bits. A negative side would turn into a huge number and fail the limit check.
  const auto w = static_cast<std::uint64_t>(texture->width()), h = static_cast<std::uint64_t>(texture->height());
  if (w == 0 || h == 0 || w > Texture::kMaxSide || h > Texture::kMaxSide || w * h > Texture::kMaxPixels)
    fuzz::Fail("a picture outside the limits was decoded");
  // Four values per pixel, so a 3 by 2 picture must hold exactly 24.
  if (texture->pixels().size() != w * h * 4) fuzz::Fail("pixels and size disagree");
  return 0;
}
