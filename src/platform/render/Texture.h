#pragma once
// Texture: an RGBA8 picture held in memory (rows top to bottom). Decoded from
// a file or from downloaded bytes, PNG (libpng) or JPEG (libjpeg) only, both
// decoders made for untrusted input; the size in the header is checked
// before any pixel memory is taken. The renderer uploads it on first use and
// re-uploads when `version` changes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tq {

class Texture {
 public:
  Texture(int width, int height, std::vector<std::uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Unique for the life of the process (GPU copies are keyed by it).
  std::uint64_t id() const { return id_; }
  std::uint32_t version() const { return version_; }
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);

  // Larger pictures are refused: a broken or hostile one must not eat memory.
  static constexpr int kMaxSide = 8192;
  static constexpr std::uint64_t kMaxPixels = 4096u * 4096u;

  // nullptr and a log line when the file is missing or not a picture.
  static std::shared_ptr<Texture> LoadFile(const std::string& path);
  // Decodes an encoded picture (the body of an HTTP answer, say); nullptr and
  // a log line when the bytes are not a picture.
  static std::shared_ptr<Texture> FromEncoded(std::span<const std::uint8_t> bytes);
  // The same without the log line; `why` says what was wrong.
  static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, std::string& why);
  // One colour, w x h.
  static std::shared_ptr<Texture> Solid(int w, int h, std::uint32_t rgba);

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t id_;
  std::uint32_t version_ = 1;
};

}  // namespace tq
