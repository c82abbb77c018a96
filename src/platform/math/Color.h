/*
 * Holds a colour as four floats, usable in constant expressions; values are stored as given,
 * without clamping.
 */
#pragma once
// Linear RGBA colour, components in 0..1.

namespace tq {

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  // From 0xRRGGBB.
  static constexpr Color Hex(unsigned rgb, float alpha = 1.f) {
    // Each byte is masked out and divided by 255, so 0xFF8000 gives r = 1, g = 128/255 = 0.502, b
    // = 0; bits above the low 24 are dropped.
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
            static_cast<float>(rgb & 0xff) / 255.f, alpha};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  // Exact float comparison, with no tolerance.
  constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace tq
