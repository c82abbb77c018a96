#pragma once
// Encoded pictures for the tests: real PNG and JPEG files of given pixels,
// and copies whose header claims another size.

#include <cstdint>
#include <string>

namespace tq::pictures {

// A w x h picture of one colour (0xRRGGBBAA).
std::string Png(int w, int h, std::uint32_t rgba);
std::string Jpeg(int w, int h, std::uint32_t rgba);
// The same file with the size in its header replaced (the PNG's header
// checksum is made to match, so only the size is wrong).
std::string PngClaiming(std::string png, std::uint32_t w, std::uint32_t h);
std::string JpegClaiming(std::string jpeg, std::uint16_t w, std::uint16_t h);

}  // namespace tq::pictures
