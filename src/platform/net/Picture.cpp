/*
 * Turns the bytes of an encoded picture into four-channel pixels with stb_image. Decode checks the
 * input size, then the picture's header, and only then decodes; each failure goes through one
 * helper that fills the optional error text.
 */
#include "platform/net/Picture.h"

#include <limits>

// Private copy of the decoder: its functions stay local to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_PSD
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STBI_NO_PNM
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace tq {

std::optional<Picture> Picture::Decode(const std::vector<std::uint8_t>& bytes, std::string* error, int maxSide) {
  auto fail = [&](std::string why) -> std::optional<Picture> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.empty()) return fail("no data");
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("too large");
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  // Reads just the header, so an oversized picture is refused before memory for its pixels is
  // taken. At a maxSide of 4096 that is at most 4096 x 4096 x 4 = 67108864 bytes.
  if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) return fail("not a picture");
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return fail("picture too large");
  // The last argument forces four channels whatever the source has; comp still reports the
  // source's own count.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
  if (!pixels) return fail(stbi_failure_reason() ? stbi_failure_reason() : "cannot decode");
  Picture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  stbi_image_free(pixels);
  return p;
}

}  // namespace tq
