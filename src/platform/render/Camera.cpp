/*
 * Holds the screen size and the list of enabled cameras, and converts between world and screen
 * positions. Cameras join and leave the list as they are enabled and disabled, and main() and
 * allCameras() choose from it. Both conversions start from PixelRect, so they agree on viewport
 * and aspect ratio.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"

namespace tq {

namespace {
int g_w = 1280, g_h = 720;
}

int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
void Screen::SetSize(int w, int h) {
  // At least one pixel each way, so that later divisions by the size hold up.
  g_w = std::max(w, 1);
  g_h = std::max(h, 1);
}

std::vector<Camera*>& Camera::Registry() {
  static std::vector<Camera*> cams;
  return cams;
}

// Appending keeps the list in enabling order; a camera switched off and on again moves to the end.
void Camera::OnEnable() { Registry().push_back(this); }
void Camera::OnDisable() { std::erase(Registry(), this); }

Camera* Camera::main() {
  for (Camera* c : Registry())
    if (c->isMain || c->sceneObject()->CompareTag("MainCamera")) return c;
  return Registry().empty() ? nullptr : Registry().front();
}

std::vector<Camera*> Camera::allCameras() {
  // Sorts a copy, since main() relies on the list's own order.
  std::vector<Camera*> out = Registry();
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Mat4 Camera::ViewMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }

Mat4 Camera::ProjectionMatrix(float aspect) const { return Mat4::Perspective(fieldOfView, aspect, nearClip, farClip); }

void Camera::PixelRect(int sw, int sh, float& x, float& y, float& w, float& h) const {
  const float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
  // Clamps the far edges instead of the size, so a part off screen is cut away: x -0.25 with width
  // 0.5 on 1280 pixels gives 0 to 320.
  const float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
  x = x0 * static_cast<float>(sw);
  y = y0 * static_cast<float>(sh);
  w = std::max(0.f, x1 - x0) * static_cast<float>(sw);
  h = std::max(0.f, y1 - y0) * static_cast<float>(sh);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return WorldToScreenPoint(world, Screen::width(), Screen::height());
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, int sw, int sh) const {
  float vx, vy, vw, vh;
  PixelRect(sw, sh, vx, vy, vw, vh);
  const float aspect = vh > 0.f ? vw / vh : 1.f;
  const Vec3 view = ViewMatrix().TransformPoint(world);
  float w = 1.f;
  const Vec3 clip = ProjectionMatrix(aspect).TransformPoint(view, &w);
  // A point in the camera's own plane has w near 0; this keeps the division finite.
  if (std::fabs(w) < 1e-6f) w = 1e-6f;
  const float nx = clip.x / w, ny = clip.y / w;
  // Maps -1..1 onto the viewport: nx 0.5 on a full 1280 pixel width lands at 960. The depth comes
  // from view space, not from the projection.
  return {vx + (nx * 0.5f + 0.5f) * vw, vy + (ny * 0.5f + 0.5f) * vh, view.z};
}

void Camera::ScreenPointToRay(float px, float py, Vec3& origin, Vec3& direction) const {
  float vx, vy, vw, vh;
  PixelRect(Screen::width(), Screen::height(), vx, vy, vw, vh);
  const float aspect = vh > 0.f ? vw / vh : 1.f;
  // The reverse mapping: pixel 960 of 1280 gives 0.5. An empty viewport falls back to its centre.
  const float nx = vw > 0.f ? (px - vx) / vw * 2.f - 1.f : 0.f;
  const float ny = vh > 0.f ? (py - vy) / vh * 2.f - 1.f : 0.f;
  // Dividing by 360 takes half the angle into radians: 60 degrees gives tan 30, about 0.577.
  const float t = std::tan(fieldOfView * kPi / 360.f);
  const Vec3 local{nx * t * aspect, ny * t, 1.f};
  origin = transform().position();
  direction = (transform().rotation() * local).normalized();
}

}  // namespace tq
