/*
 * Slides a stand at a steady speed towards a stored target, a step per frame. A nonzero exit point
 * comes first: the stand goes there, runs the exit callback, and on later frames heads for the
 * target, where the enter callback runs.
 */
#include "front_end/MoveChairs.h"

#include "platform/time/Time.h"

namespace tq {

namespace {

constexpr float kArriveDistance = 0.05f;

// The engine's approximate vector equality: closer than 1e-5.
bool ApproximatelyZero(const Vec3& v) { return Dot(v, v) < 1e-10f; }

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
  const Vec3 d = to - from;
  const float len = d.magnitude();
  if (len <= maxStep || len == 0.f) return to;
  return from + d * (maxStep / len);
}

}  // namespace

// A target set before Start runs is overwritten here.
void MoveChairs::Start() { _targetDir = transform().position(); }

void MoveChairs::TargetDir(const Vec3& value) {
  if (Animation* anim = _animCar.get()) anim->Play(kIdleClip);
  // A showcase still waiting for its half second is called off.
  StopAllRoutines();
  _targetDir = value;
}

void MoveChairs::Update() {
  Transform& t = transform();
  const float step = _speed * Time::deltaTime();
  // Zero means that no exit is pending, so the origin itself cannot serve as an exit point.
  if (!ApproximatelyZero(_exitDir)) {
    if (Distance(t.position(), _exitDir) > kArriveDistance) {
      t.setPosition(MoveTowards(t.position(), _exitDir, step));
    } else {
      _exitDir = Vec3::zero();
      if (_exitScreenDelegate) {
        // Moved out and cleared before the call, so it runs once and the callback may install a
        // successor.
        ExitCameraDelegate d = std::move(_exitScreenDelegate);
        _exitScreenDelegate = nullptr;
        d();
      }
    }
    return;
  }
  if (Distance(t.position(), _targetDir) > kArriveDistance) {
    t.setPosition(MoveTowards(t.position(), _targetDir, step));
  } else {
    t.setPosition(_targetDir);
    if (_enterScreenDelegate) {
      ExitCameraDelegate d = std::move(_enterScreenDelegate);
      _enterScreenDelegate = nullptr;
      d();
    }
  }
}

void MoveChairs::PlayAnim() { StartRoutine(PlayCarAnimation()); }

Routine MoveChairs::PlayCarAnimation() {
  co_await WaitForSeconds{0.5f};
  if (Animation* anim = _animCar.get()) anim->Play();
}

}  // namespace tq
