/*
 * Encodes one-colour pictures in memory and overwrites the size fields of finished files in place,
 * so a patched copy keeps its length and its compressed pixel data.
 */
#include "support/Pictures.h"

#include <vector>

#include "platform/render/PngWriter.h"

namespace tq::pictures {

namespace {

std::vector<std::uint8_t> Pixels(int w, int h, std::uint32_t rgba) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  // The top byte goes first: 0x11223344 becomes 11 22 33 44 whatever the machine's byte order.
  for (std::size_t i = 0; i < px.size(); i += 4)
    for (int k = 0; k < 4; ++k) px[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(rgba >> (24 - 8 * k));
  return px;
}

std::uint32_t Crc32(const std::string& s, std::size_t from, std::size_t n) {
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = from; i < from + n; ++i) {
    c ^= static_cast<std::uint8_t>(s[i]);
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is mixed in just when that bit was set.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void PutBigEndian(std::string& s, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * (bytes - 1 - i)));
}

}  // namespace

std::string Png(int w, int h, std::uint32_t rgba) { return EncodePng(w, h, Pixels(w, h, rgba)); }

std::string Jpeg(int w, int h, std::uint32_t rgba) { return EncodeJpeg(w, h, Pixels(w, h, rgba)); }

std::string PngClaiming(std::string png, std::uint32_t w, std::uint32_t h) {
  // Signature (8), length (4), "IHDR" (4), width, height, ... then the CRC
  // of type and data (13 bytes) at 29.
  PutBigEndian(png, 16, w, 4);
  PutBigEndian(png, 20, h, 4);
  // The sum covers type and data, 4 + 13 bytes, so both sizes must already be in place.
  PutBigEndian(png, 29, Crc32(png, 12, 17), 4);
  return png;
}

std::string JpegClaiming(std::string jpeg, std::uint16_t w, std::uint16_t h) {
  // The baseline frame header: FF C0, length, precision, height, width.
  const std::size_t sof = jpeg.find("\xff\xc0");
  // A file without this marker comes back unchanged.
  if (sof == std::string::npos) return jpeg;
  PutBigEndian(jpeg, sof + 5, h, 2);
  PutBigEndian(jpeg, sof + 7, w, 2);
  return jpeg;
}

}  // namespace tq::pictures
