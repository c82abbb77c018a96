#pragma once
// Writes RGBA8 pixels (rows top to bottom) as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

// False (and a log line) when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace tq
