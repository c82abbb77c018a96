/*
 * Scales the turn by frame time: a 0.02 s frame turns 0.3 degrees.
 */
#include "props/JustRotate.h"

#include "platform/math/Vec3.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace tq {

void JustRotate::Update() { transform().RotateLocal(Vec3::forward(), kDegreesPerSecond * Time::deltaTime()); }

}  // namespace tq
