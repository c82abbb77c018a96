#pragma once
// Drives the player's car with the arrow keys, as a player at the keyboard
// would: aims at the next wall of the checkpoint path, holds Up to go,
// lets go (or brakes) into bends, and backs off when stuck. Key presses and
// releases are queued on the engine's input before each frame, so the car
// sees exactly the events a keyboard would send.

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/app/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "race/TrackManager.h"
#include "vehicle/Vehicle.h"

namespace tq::testutil {

class KeyDriver {
 public:
  explicit KeyDriver(Engine& engine) : engine_(engine) {}

  // Chooses the keys held in the next frame.
  void Step() {
    std::set<KeyCode> want;
    Vehicle* v = Car();
    SceneObject* path = engine_.FindWithTag("Checkpoints");
    if (v && v->controllable && path && path->childCount() > 2) Steer(*v, *path, want);
    for (KeyCode k : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow}) {
      const bool down = want.count(k) != 0;
      if (down != (held_.count(k) != 0)) engine_.input().QueueKey(k, down);
      if (down) held_.insert(k);
      else held_.erase(k);
    }
  }
  void Release() {
    for (KeyCode k : held_) engine_.input().QueueKey(k, false);
    held_.clear();
  }

 private:
  static Vec3 Flat(const Vec3& v) { return {v.x, 0.f, v.z}; }

  Vehicle* Car() const {
    TrackManager* tracks = TrackManager::Instance();
    SceneObject* car = tracks ? tracks->car.get() : nullptr;
    SceneObject* body = car && car->childCount() > 0 ? car->GetChild(0) : nullptr;
    return body ? body->GetComponent<Vehicle>() : nullptr;
  }

  void Steer(Vehicle& v, SceneObject& path, std::set<KeyCode>& want) {
    const int n = path.childCount();
    const Vec3 p = Flat(v.transform().position());
    auto wall = [&](int i) { return Flat(path.GetChild(((i % n) + n) % n)->transform().position()); };
    // The nearest wall, searched a few walls ahead of the last one (all of
    // them at the start), so a loop near itself does not confuse it.
    const int from = next_ < 0 ? 0 : next_, count = next_ < 0 ? n : 4;
    int best = from;
    for (int k = 0; k < count; ++k)
      if (Distance(p, wall(from + k)) < Distance(p, wall(best))) best = from + k;
    next_ = best % n;
    Vec3 target = wall(next_ + 1);
    if (Distance(p, target) < 6.f) target = wall(next_ + 2);

    SceneObject* model = v.vehicleModel.get();
    const Vec3 fwd = Flat(model ? model->transform().forward() : v.transform().forward()).normalized();
    const float err = SignedAngle(fwd, (target - p).normalized(), Vec3::up());
    Rigidbody* ball = v.sphere.get();
    const float speed = ball ? Flat(ball->velocity()).magnitude() : 0.f;
    const float dt = engine_.clock().deltaTime;

    if (reverse_ > 0.f) {
      reverse_ -= dt;
      want.insert(KeyCode::DownArrow);
      want.insert(err > 0.f ? KeyCode::LeftArrow : KeyCode::RightArrow);
      return;
    }
    stuck_ = speed < 1.5f ? stuck_ + dt : 0.f;
    if (stuck_ > 1.5f) {
      stuck_ = 0.f;
      reverse_ = 1.f;
    }
    if (err > 3.f) want.insert(KeyCode::RightArrow);
    if (err < -3.f) want.insert(KeyCode::LeftArrow);
    const float wanted = std::fabs(err) > 25.f ? 9.f : 20.f;
    if (speed < wanted) want.insert(KeyCode::UpArrow);
    else if (speed > wanted + 5.f) want.insert(KeyCode::DownArrow);
  }

  Engine& engine_;
  std::set<KeyCode> held_;
  int next_ = -1;
  float stuck_ = 0.f, reverse_ = 0.f;
};

}  // namespace tq::testutil
