#pragma once
// A camera: viewport rectangle in screen fractions (x, y from the bottom
// left, width, height), draw order (higher draws later, over lower ones),
// clear mode, field of view. The renderer draws every enabled camera in
// draw order.

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Mat4.h"
#include "platform/scene/Component.h"

namespace tq {

struct ViewportRect {
  float x = 0.f, y = 0.f, width = 1.f, height = 1.f;
  bool operator==(const ViewportRect&) const = default;
};

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
 public:
  ViewportRect rect{};
  float depth = 0.f;         // draw order
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1000.f;
  CameraClear clear = CameraClear::Sky;
  Color backgroundColor = Color::Hex(0x7ec8f0);
  // Tag-free main camera flag: Camera::main() prefers cameras marked so.
  bool isMain = false;

  void OnEnable() override;
  void OnDisable() override;

  // The main camera: the first enabled camera marked isMain, or whose object
  // is tagged "MainCamera"; else the first enabled camera; nullptr when none.
  static Camera* main();
  // Enabled cameras sorted by draw order (stable in creation order).
  static std::vector<Camera*> allCameras();

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  // Pixel rectangle of the viewport on a screen of the given size.
  void PixelRect(int screenW, int screenH, float& x, float& y, float& w, float& h) const;
  // Screen point in pixels from the bottom left; z = distance in front of the
  // camera (negative when behind). Uses Screen::width()/height().
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world, int screenW, int screenH) const;
  // Ray from the camera through a screen point (pixels from the bottom left).
  void ScreenPointToRay(float px, float py, Vec3& origin, Vec3& direction) const;

 private:
  static std::vector<Camera*>& Registry();
};

}  // namespace tq
