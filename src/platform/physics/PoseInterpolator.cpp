/*
 * Enters the object in the physics world while enabled, with blend state reset so stale poses
 * aren't blended in.
 */
#include "platform/physics/PoseInterpolator.h"

#include "platform/physics/PhysicsWorld.h"

namespace tq {

void PoseInterpolator::OnEnable() {
  snap_ = true;
  drawn_ = false;
  PhysicsWorld::Get().Register(this);
}

void PoseInterpolator::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->Unregister(this);
}

}  // namespace tq
