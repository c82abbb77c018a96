/*
 * Forwards queries and gravity access to the physics world of the current engine, which Get()
 * creates when the engine has none yet, so a caller needs no set-up before its first query.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace tq {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, int layerMask) {
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, &hit, layerMask);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
  // The null hit asks for a yes or no; the world then skips filling in point, normal and triangle.
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, nullptr, layerMask);
}

bool Physics::BoxPushOut(const Vec3& centre, const Quat& rotation, const Vec3& halfExtents, float maxNormalUp,
                         Vec3& move, int layerMask) {
  return PhysicsWorld::Get().BoxPushOut(centre, rotation, halfExtents, maxNormalUp, move, layerMask);
}

Vec3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::setGravity(const Vec3& g) { PhysicsWorld::Get().setGravity(g); }

}  // namespace tq
