/*
 * Checks that the buffer covers the stated size, then lets stb_image_write encode it, either into
 * a string through a callback or straight to a file.
 */
#include "platform/render/PngWriter.h"

#include "platform/log/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tq {

namespace {
// Widened before multiplying, so large sizes do not overflow an int. A 2 by 2 picture needs 16
// bytes; a longer buffer passes and its tail is ignored.
bool EnoughPixels(int width, int height, const std::vector<std::uint8_t>& rgba) {
  return width > 0 && height > 0 &&
         rgba.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

// The encoder may deliver its output in several pieces, so each is appended to the string behind
// the context pointer.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string out;
  if (EnoughPixels(width, height, rgba))
    stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

// JPEG has no alpha channel, so the fourth byte of each pixel is dropped.
std::string EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgba, int quality) {
  std::string out;
  if (EnoughPixels(width, height, rgba))
    stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgba.data(), quality);
  return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (!EnoughPixels(width, height, rgba)) {
    Log::Error("Screenshot " + path + ": no picture to write");
    return false;
  }
  // The last argument is the row stride in bytes: rows are packed without padding.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("Cannot write screenshot " + path);
    return false;
  }
  Log::Info("Screenshot written: " + path);
  return true;
}

}  // namespace tq
