#pragma once
// Position, rotation and scale of a scene object, local to its parent.
// World values are derived through the parent chain and kept until this
// transform, one of its parents or the parent itself changes: physics,
// cameras and the renderer ask for them many times a frame.

#include <cstdint>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace tq {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}

  SceneObject* sceneObject() const { return owner_; }
  Transform* parent() const;

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::Euler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vec3& e) { setRotation(Quat::Euler(e)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 right() const { return rotation() * Vec3::right(); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().inverse() * world; }

  void Translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Turns about an axis of the object's own frame, in degrees.
  void RotateLocal(const Vec3& localAxis, float degrees);
  // Turns by Euler angles applied in the object's own frame.
  void Rotate(const Vec3& eulerDegrees);
  // Turns about a world-space axis through a world-space point.
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  // Points forward at `target`, up as close to `worldUp` as possible.
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::up());

  // Bumped on every change of this transform; systems that mirror poses
  // (physics, renderer) compare it to skip unchanged objects.
  std::uint32_t version() const { return version_; }

  // The world values of this transform and its subtree are out of date
  // (the object moved to another parent).
  void ParentChanged() { Touched(); }

 private:
  void Touched();
  void MarkWorldStale();
  void UpdateWorld() const;

  SceneObject* owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1.f, 1.f, 1.f};
  std::uint32_t version_ = 0;
  // World pose, worked out the same way as without a cache, on demand.
  // Stale implies every descendant is stale too.
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1.f, 1.f, 1.f};
  mutable bool worldStale_ = true;
};

}  // namespace tq
