#pragma once
// The physics world of one engine, on Bullet. Created on first use
// (PhysicsWorld::Get()), so any engine with colliders has one.
//
// Each engine physics step, after all FixedUpdates: bodies and colliders
// moved by code are placed at their transforms, pending forces, gravity and
// drag are applied, Bullet advances exactly one step of the engine's step
// length, the transforms of moving bodies take the new poses, and trigger
// overlaps that began in this step are reported, sorted by the order in
// which the colliders entered the world (trigger first, then the other).
// Time scale 0 gives no engine steps, so nothing moves.
//
// Each trigger entry calls OnTriggerEnter on every component of the
// trigger's object (and of its body's object when that is another one) with
// the other collider, then on every component of the other collider's
// object (and of its body's object) with the trigger. Switched-off
// components are called too, as trigger messages are not behaviour. A pair
// that stops overlapping and overlaps again reports again, and so does a
// collider switched off and on.
//
// Drawn poses: before each frame's physics steps, bodies with interpolation
// and PoseInterpolator objects are put back on their last step pose, so
// every FixedUpdate sees where the simulation has them; after the steps
// they are drawn between the last two step poses (or projected ahead, for
// Extrapolate) until the next frame. What code set on such a transform
// between steps wins: a position or rotation it set is a teleport, drawn
// at once, and the parts it left alone keep the simulation's pose.
//
// Bodies at rest fall asleep; forces, velocity changes, teleports and
// colliders moved by code into them wake them. A body's child colliders keep
// the offsets they had when the body was built (adding or removing a
// collider, or changing mass or the kinematic switch, rebuilds it); moving
// an object under another body is not noticed until then.

#include <cstdint>
#include <memory>

#include "platform/app/Subsystem.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace tq {

class Engine;
class Collider;
class PoseInterpolator;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The current engine's world; made and added to the engine on first use.
  static PhysicsWorld& Get();
  // The current engine's world if it has one.
  static PhysicsWorld* GetIfExists();

  Vec3 gravity() const;
  void setGravity(const Vec3& g);
  // Rays hit trigger colliders (on by default).
  bool queriesHitTriggers = true;

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit, int layerMask);
  bool BoxPushOut(const Vec3& centre, const Quat& rotation, const Vec3& halfExtents, float maxNormalUp, Vec3& move,
                  int layerMask);

  // Takes every body and collider out of Bullet and starts its broadphase,
  // pair cache and solver afresh; the next step puts them all back in the
  // order they were registered. Bullet's results depend on the order in
  // which pairs and contacts arose, so a race started after a reset plays
  // the same whatever the world held before it (an earlier race, a menu).
  void Reset();

  std::int64_t stepCount() const;
  int bodyCount() const;        // rigid bodies in the world
  int colliderCount() const;    // colliders in the world
  int cachedMeshCount() const;  // meshes whose collision data is kept for reuse

  // Subsystem hooks.
  void Attached(Engine& engine) override;
  void BeginFrame() override;
  void PhysicsStep(float step) override;
  void AfterPhysics(float alpha) override;

  // Used by the components.
  void Register(Collider* c);
  void Unregister(Collider* c);
  void ColliderChanged(Collider* c);
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void BodyChanged(Rigidbody* rb);
  void Register(PoseInterpolator* p);
  void Unregister(PoseInterpolator* p);
  void Teleport(Rigidbody* rb, const Vec3& p, const Quat* q);
  void SetVelocity(Rigidbody* rb, const Vec3* v, const Vec3* w);
  Vec3 Velocity(const Rigidbody* rb, bool angular) const;
  void Pose(const Rigidbody* rb, Vec3& p, Quat& q) const;
  bool Sleeping(const Rigidbody* rb) const;
  void Wake(Rigidbody* rb);
  bool Contains(const Collider* c, const Vec3& worldPoint) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Engine* engine_ = nullptr;
};

}  // namespace tq
