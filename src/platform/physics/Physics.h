#pragma once
// Queries against the physics world of the current engine.
//
// A ray never hits a collider whose inside holds the ray's origin (for
// non-convex meshes: never hits a face from behind). Triggers are hit unless
// queriesHitTriggers is switched off on the world.

#include <limits>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class Collider;
class Rigidbody;

struct RaycastHit {
  Vec3 point{};
  Vec3 normal{};
  float distance = 0.f;
  Collider* collider = nullptr;
  // Hit triangle of a non-convex mesh collider, in the mesh's full-list
  // numbering; -1 for every other shape.
  int triangleIndex = -1;
  Rigidbody* rigidbody() const;
};

class Physics {
 public:
  static constexpr int kAllLayers = ~0;
  // What the game's rays see: everything but the ray-exempt layer.
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Closest hit along `direction` (need not be unit length) up to
  // `maxDistance`, against colliders whose object's layer is in `layerMask`.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask = kDefaultRaycastLayers);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers);

  // The shortest move that takes a box (centre, rotation, half extents)
  // out of the fixed colliders it overlaps (no body, no trigger, layer in
  // `layerMask`), leaving out contacts whose outward normal rises above
  // `maxNormalUp` (the ground under it): the deepest overlap's normal times
  // its depth. False, and a zero move, when it overlaps none.
  static bool BoxPushOut(const Vec3& centre, const Quat& rotation, const Vec3& halfExtents, float maxNormalUp,
                         Vec3& move, int layerMask = kDefaultRaycastLayers);

  static Vec3 gravity();
  static void setGravity(const Vec3& g);
};

}  // namespace tq
