#include "platform/render/Texture.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/log/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNING
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace tq {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
// Larger pictures are refused: a broken or hostile download must not eat memory.
constexpr int kMaxSide = 8192;
}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(g_nextId++) {
  if (width_ < 0 || height_ < 0 ||
      pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u) {
    width_ = height_ = 0;
    pixels_.clear();
  }
}

void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  if (width < 0 || height < 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
    Log::Warning("Texture::SetPixels: pixel count does not match the size; kept the old picture");
    return;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

static std::shared_ptr<Texture> FromStb(stbi_uc* data, int w, int h, const std::string& what) {
  if (!data) {
    Log::Warning("Cannot decode picture " + what + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    stbi_image_free(data);
    Log::Warning("Picture " + what + " is too large or empty; ignored");
    return nullptr;
  }
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
  std::vector<std::uint8_t> px(data, data + n);
  stbi_image_free(data);
  return std::make_shared<Texture>(w, h, std::move(px));
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
  int w = 0, h = 0, comp = 0;
  if (stbi_info(path.c_str(), &w, &h, &comp) && (w > kMaxSide || h > kMaxSide)) {
    Log::Warning("Picture " + path + " is too large; ignored");
    return nullptr;
  }
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &comp, 4);
  return FromStb(data, w, h, path);
}

std::shared_ptr<Texture> Texture::FromEncoded(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    Log::Warning("Cannot decode picture from " + std::to_string(bytes.size()) + " bytes");
    return nullptr;
  }
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  if (stbi_info_from_memory(bytes.data(), len, &w, &h, &comp) && (w > kMaxSide || h > kMaxSide)) {
    Log::Warning("Downloaded picture is too large; ignored");
    return nullptr;
  }
  stbi_uc* data = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
  return FromStb(data, w, h, "from " + std::to_string(bytes.size()) + " bytes");
}

std::shared_ptr<Texture> Texture::Solid(int w, int h, std::uint32_t rgba) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<std::uint8_t>(rgba >> 24);
    px[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    px[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    px[i + 3] = static_cast<std::uint8_t>(rgba);
  }
  return std::make_shared<Texture>(w, h, std::move(px));
}

}  // namespace tq
