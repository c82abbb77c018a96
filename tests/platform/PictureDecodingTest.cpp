/*
 * Checks that encoded PNG and JPEG bytes become textures with the right size and colours, and that
 * other input is refused with a reason. The first two tests call the decoder directly and read the
 * reason from a string; the last goes through the download and file entry points, which put it in
 * the log as a warning instead.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

using namespace tq;

namespace {

// Passes a view of the string's bytes without copying them; a refusal comes back as null with the
// reason in why.
std::shared_ptr<Texture> Decode(const std::string& bytes, std::string& why) {
  return Texture::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, why);
}

TEST(PictureDecoding, PngAndJpegGiveTheirPixels) {
  std::string why;
  // The colour is packed red first, so 0x204080ff becomes the bytes 0x20, 0x40, 0x80, 0xff of the
  // first pixel.
  const auto png = Decode(pictures::Png(5, 3, 0x204080ffu), why);
  ASSERT_TRUE(png) << why;
  EXPECT_EQ(png->width(), 5);
  EXPECT_EQ(png->height(), 3);
  EXPECT_EQ(png->pixels()[0], 0x20);
  EXPECT_EQ(png->pixels()[2], 0x80);
  EXPECT_EQ(png->pixels()[3], 0xff);

  const auto jpeg = Decode(pictures::Jpeg(16, 8, 0xc03010ffu), why);
  ASSERT_TRUE(jpeg) << why;
  EXPECT_EQ(jpeg->width(), 16);
  EXPECT_EQ(jpeg->height(), 8);
  // JPEG is lossy, so colours may be off by up to 8 of 255, while the alpha must be exact.
  EXPECT_NEAR(jpeg->pixels()[0], 0xc0, 8);
  EXPECT_NEAR(jpeg->pixels()[1], 0x30, 8);
  EXPECT_EQ(jpeg->pixels()[3], 0xff);  // JPEG has no alpha: opaque
}

TEST(PictureDecoding, AnythingElseIsRefusedWithoutHarm) {
  const std::string png = pictures::Png(8, 8, 0x11223344u);
  const std::string jpeg = pictures::Jpeg(8, 8, 0x11223344u);
  std::string corruptPng = png;
  // XOR with a non-zero value is certain to change the byte, and the length stays the same, so
  // only the content is damaged.
  corruptPng[png.size() / 2] ^= 0x5a;
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;  // part of the reason given
  } cases[] = {
      {"empty", "", "neither PNG nor JPEG"},
      // The decoder of old read past this 16-bit PPM's pixels.
      {"16-bit PPM", std::string("P6\n2 2\n65535\n") + std::string(16, '\x7f'), "neither PNG nor JPEG"},
      {"BMP", "BM" + std::string(60, '\0'), "neither PNG nor JPEG"},
      {"GIF", "GIF89a" + std::string(30, '\0'), "neither PNG nor JPEG"},
      {"PNG signature only", png.substr(0, 8), ""},
      {"half a PNG", png.substr(0, png.size() / 2), ""},
      {"PNG with a damaged chunk", corruptPng, ""},
      {"JPEG marker only", jpeg.substr(0, 3), ""},
      {"JPEG header only", jpeg.substr(0, 40), ""},
      // Sizes are refused from the header, before any pixel memory is taken.
      {"PNG of 100000 x 100000", pictures::PngClaiming(png, 100000, 100000), "over the limit"},
      {"PNG of 8192 x 8192", pictures::PngClaiming(png, 8192, 8192), "over the limit"},
      {"PNG of 0 x 8", pictures::PngClaiming(png, 0, 8), ""},
      {"JPEG of 65000 x 65000", pictures::JpegClaiming(jpeg, 65000, 65000), "over the limit"},
      {"JPEG of 9000 x 1", pictures::JpegClaiming(jpeg, 9000, 1), "over the limit"},
  };
  // Side length is limited as well as memory: 9000 x 1 is a mere 9000 pixels and is still refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(Decode(c.bytes, why));
    EXPECT_FALSE(why.empty());
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(PictureDecoding, LoggedForDownloadsAndFiles) {
  LogCapture log;
  Log::SetEcho(false);
  // 6 + 30 = 36 bytes, the count expected in the warning.
  const std::string gif = "GIF89a" + std::string(30, '\0');
  EXPECT_FALSE(Texture::FromEncoded({reinterpret_cast<const std::uint8_t*>(gif.data()), gif.size()}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot decode picture from 36 bytes: neither PNG nor JPEG"));

  TempDir dir;
  const std::string path = (dir.path() / "picture.png").string();
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(path, std::ios::binary) << pictures::Png(3, 2, 0xffffffffu);
  const auto t = Texture::LoadFile(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  EXPECT_FALSE(Texture::LoadFile((dir.path() / "missing.png").string()));
  EXPECT_FALSE(Texture::LoadFile(dir.path().string()));  // a folder is not a picture
  // The echo switch is shared by the whole process, so it is turned back on for later tests; the
  // capture still holds the messages.
  Log::SetEcho(true);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing.png"));
}

}  // namespace
