// Draws the game's icon (a toy car on a road, on a warm rounded square) at
// the sizes of the desktop's hicolor theme (192 and 512 are also the
// browser's app icons):
//   torquella_icontool OUTDIR NAME  ->  OUTDIR/hicolor/NxN/apps/NAME.png

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/PngWriter.h"

namespace {

// Every shape is a signed distance test in unit coordinates, so one description of the picture
// serves all sizes. For each size, main has Draw build an RGBA buffer and hands it to the PNG
// writer. Draw calls Sample at sixteen points per pixel and averages them, which is the only
// smoothing, since Sample itself returns hard edges.
struct Rgba {
  float r, g, b, a;
};

Rgba Hex(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
          static_cast<float>(rgb & 0xff) / 255.f, 1.f};
}

// Signed distances in icon units (0..1, y down); negative inside.
float RoundedBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float qx = std::fabs(x - cx) - ((x1 - x0) * 0.5f - r);
  const float qy = std::fabs(y - cy) - ((y1 - y0) * 0.5f - r);
  const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Colour of one sample, painted back to front.
Rgba Sample(float x, float y) {
  Rgba out{0.f, 0.f, 0.f, 0.f};
  // Overwrites without blending, so the order of the calls decides what is on top and alpha stays
  // 0 or 1.
  const auto paint = [&](float distance, Rgba c) {
    if (distance < 0.f) out = c;
  };
  const Rgba top = Hex(0xffb23f), bottom = Hex(0xe2572b);
  const float t = std::clamp((y - 0.04f) / 0.92f, 0.f, 1.f);
  paint(RoundedBox(x, y, 0.04f, 0.04f, 0.96f, 0.96f, 0.2f),
        {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, 1.f});
  // The road, with a dashed centre line.
  if (RoundedBox(x, y, 0.04f, 0.04f, 0.96f, 0.96f, 0.2f) < 0.f) {
    // The strip runs past both sides of the icon; the enclosing test cuts it to the rounded
    // square.
    paint(RoundedBox(x, y, -0.1f, 0.66f, 1.1f, 0.84f, 0.f), Hex(0x2e3440));
    // Dashes repeat every 0.2 and are 0.11 long: one runs from x = 0.16 to 0.27, the next starts
    // at 0.36.
    const bool dash = std::fmod(x + 0.04f, 0.2f) < 0.11f;
    if (dash) paint(RoundedBox(x, y, -0.1f, 0.74f, 1.1f, 0.765f, 0.f), Hex(0xf5f5f5));
  }
  // The car: body, cabin with its window, two wheels with hubs.
  const Rgba blue = Hex(0x2f7fe0);
  paint(RoundedBox(x, y, 0.30f, 0.27f, 0.66f, 0.48f, 0.08f), blue);
  paint(RoundedBox(x, y, 0.35f, 0.31f, 0.61f, 0.44f, 0.04f), Hex(0xcfe8ff));
  // Painted after the cabin and window to cover their lower ends from y = 0.41 down.
  paint(RoundedBox(x, y, 0.14f, 0.41f, 0.86f, 0.64f, 0.09f), blue);
  paint(RoundedBox(x, y, 0.76f, 0.46f, 0.85f, 0.52f, 0.02f), Hex(0xffd23f));  // headlight
  for (float cx : {0.31f, 0.69f}) {
    paint(Circle(x, y, cx, 0.65f, 0.11f), Hex(0x1b1b1b));
    paint(Circle(x, y, cx, 0.65f, 0.045f), Hex(0xd0d0d0));
  }
  return out;
}

std::vector<std::uint8_t> Draw(int size) {
  constexpr int kSub = 4;  // samples per pixel side
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u);
  for (int py = 0; py < size; ++py)
    for (int pxl = 0; pxl < size; ++pxl) {
      float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const float x = (static_cast<float>(pxl) + (static_cast<float>(sx) + 0.5f) / kSub) / static_cast<float>(size);
          const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) / static_cast<float>(size);
          const Rgba c = Sample(x, y);
          // Weighting by alpha keeps the black of empty samples out of the edge colours.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      const std::size_t i =
          (static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(pxl)) * 4u;
      const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
      // Dividing by a restores unweighted colour, and the test avoids 0/0 in empty pixels. With 4
      // of 16 samples covered, the colour stays full and alpha becomes 64.
      px[i + 0] = byte(a > 0.f ? r / a : 0.f);
      px[i + 1] = byte(a > 0.f ? g / a : 0.f);
      px[i + 2] = byte(a > 0.f ? b / a : 0.f);
      px[i + 3] = byte(a / (kSub * kSub));
    }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTDIR NAME\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int size : {16, 24, 32, 48, 64, 128, 192, 256, 512}) {
    const std::string px = std::to_string(size);
    const auto dir = out / "hicolor" / (px + "x" + px) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The first failed write ends the run with 1, leaving the sizes already written in place.
    if (!tq::WritePng((dir / (std::string(argv[2]) + ".png")).string(), size, size, Draw(size))) return 1;
  }
  return 0;
}
