#pragma once
// Plain value types shared by the on-screen interface: rectangles, text
// alignment and the pointer id conventions.
//
// Two coordinate spaces are used:
//   canvas units  reference-resolution units (1280x720 by default), origin at
//                 the bottom left of the canvas, y up (what UIRect fields use);
//   screen pixels origin at the top left of the window, y down (what touches,
//                 the pointer, the immediate-mode Gui and the draw list use).

#include "platform/mesh/Mesh.h"  // Vec2

namespace tq {

struct UIBox {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Horizontal part of an alignment: 0 left, 0.5 centre, 1 right.
inline float AlignX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// Vertical part (screen space, y down): 0 top, 0.5 middle, 1 bottom.
inline float AlignY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// Pointer ids: touch fingers use their own id (>= 0); the mouse acts as one
// more finger; scripted presses (tests, the autoplayer) have their own id.
constexpr int kMousePointerId = -1;
constexpr int kScriptPointerId = -2;

}  // namespace tq
