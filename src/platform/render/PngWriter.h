#pragma once
// Encodes RGBA8 pixels (rows top to bottom) as PNG or JPEG: screenshots,
// and the pictures that tests and the fuzzers' seeds are made of.

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

// False (and a log line) when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
// The encoded file; empty when there are fewer pixels than the size says.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
std::string EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgba, int quality = 95);

}  // namespace tq
