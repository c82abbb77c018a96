/*
 * Checks a ball's velocity each frame and relaunches it on a random diagonal when it slows.
 */
#include "props/MovingBall.h"

#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/SceneObject.h"

namespace tq {

void MovingBall::Awake() {
  body_ = sceneObject()->GetComponent<Rigidbody>();
  if (!body_) Log::Warning("MovingBall on '" + sceneObject()->name() + "' has no rigid body; it stays put");
}

void MovingBall::Update() {
  Rigidbody* rb = body_.get();
  if (!rb) return;
  const Vec3 v = rb->velocity();
  // One slow axis is enough: a velocity of 7 along x and 0.5 along z counts as stalled. At speed 7
  // a relaunch moves about 9.9 m/s, with any vertical motion cleared.
  const bool stalled = (v.x > -1.f && v.x < 1.f) || (v.z > -1.f && v.z < 1.f);
  if (!stalled) return;
  const float s = static_cast<float>(speed);
  switch (Random::Range(0, 4)) {
    case 0: rb->setVelocity({s, 0.f, -s}); break;
    case 1: rb->setVelocity({-s, 0.f, s}); break;
    case 2: rb->setVelocity({-s, 0.f, -s}); break;
    default: rb->setVelocity({s, 0.f, s}); break;
  }
}

}  // namespace tq
