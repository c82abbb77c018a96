#pragma once
// A moving body simulated by the physics world. Its colliders are the
// enabled colliders on its object and below it (down to another Rigidbody).
// The object's transform follows the body after every physics step; setting
// the transform from code teleports the body there.
//
// Forces added between steps are applied at the next physics step (h = the
// step length): Force and Impulse are divided by the mass, Acceleration and
// VelocityChange are not; Force and Acceleration act for h seconds, Impulse
// and VelocityChange at once. Torques work the same way through the inverse
// inertia tensor (Force, Impulse) or directly (Acceleration, VelocityChange).
//
// Drag: each step, after forces and gravity, the velocity is multiplied by
// 1 / (1 + drag * h) and the angular velocity by 1 / (1 + angularDrag * h).
//
// Angular velocities are in radians per second.

#include <cstdint>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace tq {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// How the drawn pose (the transform between physics steps) is made:
// None shows the last step's pose, Interpolate blends the last two steps'
// poses (up to one step behind), Extrapolate projects the last pose ahead
// with the body's velocity.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Axis locks (bit flags).
enum RigidbodyConstraints : std::uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float m);
  float drag = 0.f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  // The angular speed is held at or below this (radians per second), also
  // after collisions.
  float maxAngularVelocity = 1e9f;

  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  // Continuous collision detection: a small fast body is swept along its
  // path each step, so it cannot pass through thin ground or walls.
  bool continuousCollision() const { return continuous_; }
  void setContinuousCollision(bool on);
  std::uint32_t constraints() const { return constraints_; }
  void setConstraints(std::uint32_t c);

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  // The body's pose in the physics world (the last step's, or a teleport).
  Vec3 position() const;
  Quat rotation() const;
  // Teleports the body (and its transform) at once.
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // The force given in the body's own axes.
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  // Stops the body (velocity and pending forces cleared).
  void Sleep();
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.f;
  bool isKinematic_ = false;
  bool continuous_ = false;
  std::uint32_t constraints_ = kConstraintsNone;

  // Pending for the next step (world axes).
  Vec3 accel_{};         // Force / m + Acceleration
  Vec3 velChange_{};     // Impulse / m + VelocityChange
  Vec3 torque_{};        // Force mode torque
  Vec3 angImpulse_{};    // Impulse mode torque
  Vec3 angAccel_{};      // Acceleration mode
  Vec3 angVelChange_{};  // VelocityChange mode

  physics_detail::BodyRec* rec_ = nullptr;  // owned by the world
};

}  // namespace tq
