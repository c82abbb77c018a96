#pragma once
// A downloaded picture decoded to RGBA pixels (PNG, JPEG, BMP, GIF, TGA).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width x height x 4, rows top first

  // nullopt (and `error` set) when the bytes are not a picture this decoder
  // reads, or it is larger than `maxSide` pixels on a side.
  static std::optional<Picture> Decode(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr,
                                       int maxSide = 4096);
};

}  // namespace tq
