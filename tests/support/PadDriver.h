#pragma once
// A test's thumb on a virtual pad: steers the player's car round the
// active checkpoint path with the left stick (in proportion to the heading
// error) and holds the right trigger, easing off in bends and backing out
// with the left trigger when stuck. It touches nothing but the pad.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/window/VirtualPad.h"
#include "vehicle/Vehicle.h"

namespace tq::padtest {

class PadDriver {
 public:
  explicit PadDriver(VirtualPad& pad) : pad_(pad) {}

  // One frame's decisions for `car`; dt in game seconds.
  void Step(const Vehicle& car, float dt) {
    ReadPath();
    if (path_.size() < 2 || !car.sphere) return;
    const Vec3 p = Flat(car.sceneObject()->transform().position());
    const Vec3 fwd = Flat(car.vehicleModel ? car.vehicleModel->transform().forward() : car.transform().forward());
    const float speed = Flat(car.sphere->velocity()).magnitude();
    if (backing_ > 0.f) {
      backing_ -= dt;
      Set(-std::copysign(1.f, lastError_), 0.f, 1.f);
      return;
    }
    stuck_ = speed < 1.5f ? stuck_ + dt : 0.f;
    if (stuck_ > 1.5f) {
      stuck_ = 0.f;
      backing_ = 1.f;
    }
    const Vec3 target = Ahead(p, 8.f + speed * 0.25f);
    const float err = SignedAngle(fwd.normalized(), (target - p).normalized(), Vec3::up());
    lastError_ = err;
    const float gas = std::fabs(err) > 35.f && speed > 12.f ? 0.2f : 1.f;
    Set(std::clamp(err / 25.f, -1.f, 1.f), gas, 0.f);
  }
  void Release() { Set(0.f, 0.f, 0.f); }

 private:
  static Vec3 Flat(const Vec3& v) { return {v.x, 0.f, v.z}; }
  void Set(float stick, float gas, float brake) {
    pad_.SetAxis(PadAxis::LeftX, stick);
    pad_.SetAxis(PadAxis::RightTrigger, gas);
    pad_.SetAxis(PadAxis::LeftTrigger, brake);
  }
  void ReadPath() {
    SceneObject* root = Engine::Current().FindWithTag("Checkpoints");
    if (root == root_ && !path_.empty()) return;
    root_ = root;
    path_.clear();
    if (!root) return;
    for (int i = 0; i < root->childCount(); ++i) path_.push_back(Flat(root->GetChild(i)->transform().position()));
  }
  // The point `metres` along the path past the point of it nearest to `p`.
  Vec3 Ahead(const Vec3& p, float metres) const {
    const std::size_t n = path_.size();
    std::size_t best = 0;
    float bestT = 0.f, bestD = 1e30f;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 a = path_[i], b = path_[(i + 1) % n];
      const Vec3 ab = b - a;
      const float len2 = std::max(1e-6f, Dot(ab, ab));
      const float t = std::clamp(Dot(p - a, ab) / len2, 0.f, 1.f);
      const float d = (a + ab * t - p).magnitude();
      if (d < bestD) bestD = d, best = i, bestT = t;
    }
    std::size_t seg = best;
    float left = metres + bestT * (path_[(seg + 1) % n] - path_[seg]).magnitude();
    for (std::size_t guard = 0; guard < 2 * n; ++guard) {
      const Vec3 a = path_[seg], b = path_[(seg + 1) % n];
      const float len = (b - a).magnitude();
      if (left <= len && len > 0.f) return a + (b - a) * (left / len);
      left -= len;
      seg = (seg + 1) % n;
    }
    return path_[seg];
  }

  VirtualPad& pad_;
  SceneObject* root_ = nullptr;
  std::vector<Vec3> path_;
  float stuck_ = 0.f, backing_ = 0.f, lastError_ = 0.f;
};

}  // namespace tq::padtest
