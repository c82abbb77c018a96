/*
 * Stores the pose relative to the parent and caches the world pose derived from it. Setters change
 * the local values and call Touched, which marks the subtree stale; world getters call
 * UpdateWorld, which recomputes on demand. World setters convert their argument into the parent's
 * space first, so the local values remain the source of truth.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/SceneObject.h"

namespace tq {

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::Touched() {
  // Descendants become stale too, but their own version does not change.
  ++version_;
  MarkWorldStale();
}

void Transform::MarkWorldStale() {
  if (worldStale_) return;  // its subtree is stale already
  worldStale_ = true;
  for (const auto& c : owner_->children()) c->transform().MarkWorldStale();
}

void Transform::UpdateWorld() const {
  if (!worldStale_) return;
  if (const Transform* p = parent()) {
    // Refreshing the parent first means no transform is fresh below a stale one, the rule that
    // lets MarkWorldStale stop early.
    p->UpdateWorld();
    // With an unrotated parent at x = 10 and scale 2, local x = 1 gives world x = 12.
    worldPosition_ = p->worldPosition_ + p->worldRotation_ * Scale(p->worldScale_, localPosition_);
    worldRotation_ = p->worldRotation_ * localRotation_;
    worldScale_ = Scale(p->worldScale_, localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldStale_ = false;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Touched();
}

void Transform::setLocalRotation(const Quat& q) {
  // Normalizing keeps rounding errors from building up over repeated turns.
  localRotation_ = q.normalized();
  Touched();
}

void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  Touched();
}

Vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::setPosition(const Vec3& world) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
  Touched();
}

void Transform::setRotation(const Quat& world) {
  const Transform* p = parent();
  localRotation_ = (p ? p->rotation().inverse() * world : world).normalized();
  Touched();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * Scale(worldScale_, local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  UpdateWorld();
  const Vec3 s = worldScale_;
  const Vec3 v = worldRotation_.inverse() * (world - worldPosition_);
  // Undoes TransformPoint in reverse order: world x = 12 gives (12 - 10) / 2 = 1. An axis scaled
  // to 0 cannot be inverted and yields 0.
  auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::RotateLocal(const Vec3& localAxis, float degrees) {
  // Multiplying on the right turns in the object's own frame; RotateAround multiplies on the left
  // for a world axis.
  setLocalRotation(localRotation_ * Quat::AngleAxis(degrees, localAxis));
}

void Transform::Rotate(const Vec3& e) { setLocalRotation(localRotation_ * Quat::Euler(e)); }

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = Quat::AngleAxis(degrees, axis);
  const Vec3 pos = position();
  setPosition(point + q * (pos - point));
  // setPosition leaves the rotation alone, so this still reads the old one. Applying the same turn
  // keeps the object's side towards the point.
  setRotation(q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  // Closer than about a millionth of a unit there is no usable direction, so the rotation stays as
  // it was.
  if (dir.sqrMagnitude() < 1e-12f) return;
  setRotation(Quat::LookRotation(dir, worldUp));
}

}  // namespace tq
