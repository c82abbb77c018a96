/*
 * Turns encoded pictures into RGBA8 pixels and keeps them with an id and a version. LoadFile and
 * FromEncoded both go through Decode, which picks the PNG or the JPEG decoder from the first
 * bytes. Either decoder reads the header, checks the size, and only then takes pixel memory.
 * Failures come back as a null pointer with the reason in `why`, which the two outer functions
 * log.
 */
#include "platform/render/Texture.h"

#include <jpeglib.h>
#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"

namespace tq {

namespace {

// Atomic, so textures made on different threads still get different ids. Counting starts at 1.
std::atomic<std::uint64_t> g_nextId{1};

// A progressive JPEG may repeat scans without end; real pictures use a few.
constexpr int kMaxJpegScans = 500;
// Local picture files are read whole first.
constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

bool IsPng(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

// The sides are checked before the product, which then cannot overflow. 8192 x 2048 is exactly
// 4096 x 4096 pixels and passes; 8192 x 2049 is refused although each side is within its limit.
bool SizeAllowed(std::uint64_t w, std::uint64_t h) {
  return w > 0 && h > 0 && w <= static_cast<std::uint64_t>(Texture::kMaxSide) &&
         h <= static_cast<std::uint64_t>(Texture::kMaxSide) && w * h <= Texture::kMaxPixels;
}

std::string SizeText(std::uint64_t w, std::uint64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

std::shared_ptr<Texture> DecodePng(std::span<const std::uint8_t> bytes, std::string& why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    why = image.message;
    png_image_free(&image);
    return nullptr;
  }
  // The header alone says how much memory the picture needs: check first.
  if (!SizeAllowed(image.width, image.height)) {
    why = "size " + SizeText(image.width, image.height) + " is over the limit";
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(image));
  // libpng releases its own state at the end of this call, so the path of success needs no
  // png_image_free.
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    why = image.message;
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height), std::move(px));
}

// libjpeg reports errors by calling back; the handler jumps out of the
// decoder to the set-up point in DecodeJpeg, which then cleans up.
struct JpegErrors {
  // Must stay the first member: libjpeg only knows the address of `mgr`, and the handlers cast
  // that address back to JpegErrors.
  jpeg_error_mgr mgr;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

// Warnings (a short file, a stray marker) still give a picture; no output.
void OnJpegMessage(j_common_ptr, int) {}

// Called by libjpeg as it works. Scan 500 still passes; scan 501 ends the decoding through the
// same jump as an error.
void OnJpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->is_decompressor && d->input_scan_number > kMaxJpegScans) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(e->jump, 1);
  }
}

// Only plain C state lives between the set-up point and the jumps; `px`
// is the caller's and is emptied on failure.
bool DecodeJpegInto(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& px, int& w, int& h,
                    std::string& why) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  std::memset(&cinfo, 0, sizeof cinfo);
  std::memset(&errors, 0, sizeof errors);
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = OnJpegError;
  errors.mgr.emit_message = OnJpegMessage;
  errors.progress.progress_monitor = OnJpegProgress;
  // Armed before jpeg_create_decompress, which can already report an error. The zeroed `cinfo`
  // lets jpeg_destroy_decompress run even if nothing was created.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    why = errors.message;
    px.clear();
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // Set after jpeg_create_decompress, which clears the structure except for the error handler.
  cinfo.progress = &errors.progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // The header alone says how much memory the picture needs: check first.
  if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
    why = "size " + SizeText(cinfo.image_width, cinfo.image_height) + " is over the limit";
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  w = static_cast<int>(cinfo.output_width);
  h = static_cast<int>(cinfo.output_height);
  const std::size_t width = cinfo.output_width;
  try {
    // Filling with 255 sets every alpha now; the loop below copies only red, green and blue.
    px.assign(width * cinfo.output_height * 4u, 255);
  } catch (const std::bad_alloc&) {
    why = "out of memory";
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // The row comes from libjpeg's own pool, so jpeg_destroy_decompress frees it also after a jump,
  // which would run no destructor.
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(width * 3u), 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    std::uint8_t* dst = px.data() + static_cast<std::size_t>(cinfo.output_scanline) * width * 4u;
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
    for (std::size_t x = 0; x < width; ++x) std::memcpy(dst + x * 4u, row[0] + x * 3u, 3);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

std::shared_ptr<Texture> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string& why) {
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  if (!DecodeJpegInto(bytes, px, w, h, why)) return nullptr;
  return std::make_shared<Texture>(w, h, std::move(px));
}

}  // namespace

// Pixels that do not match the size leave an empty 0 x 0 texture instead of an error. Negative
// sides are tested first, as the casts would turn them into huge numbers.
Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(g_nextId++) {
  if (width_ < 0 || height_ < 0 ||
      pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u) {
    width_ = height_ = 0;
    pixels_.clear();
  }
}

// The id stays and the version rises, which is how the renderer notices that its copy is old. A
// refused call changes neither.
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

std::shared_ptr<Texture> Texture::Decode(std::span<const std::uint8_t> bytes, std::string& why) {
  if (IsPng(bytes)) return DecodePng(bytes, why);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, why);
  why = "neither PNG nor JPEG";
  return nullptr;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
  const FileText file = ReadFileBounded(path, kMaxPictureFileBytes);
  if (file.status != ReadStatus::Ok) {
    Log::Warning("Cannot read picture " + path + ": " + file.error);
    return nullptr;
  }
  std::string why;
  // Only a view into `file`, which has to outlive the decoding.
  const auto* data = reinterpret_cast<const std::uint8_t*>(file.text.data());
  auto texture = Decode({data, file.text.size()}, why);
  if (!texture) Log::Warning("Cannot decode picture " + path + ": " + why);
  return texture;
}

std::shared_ptr<Texture> Texture::FromEncoded(std::span<const std::uint8_t> bytes) {
  std::string why;
  auto texture = Decode(bytes, why);
  if (!texture) Log::Warning("Cannot decode picture from " + std::to_string(bytes.size()) + " bytes: " + why);
  return texture;
}

// Red sits in the highest byte: 0xff8000ff gives 255, 128, 0, 255. Both sides must not be
// negative, since they are cast to an unsigned size.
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
