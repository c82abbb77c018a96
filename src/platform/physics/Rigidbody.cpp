/*
 * Holds a body's settings and pending forces, and passes the rest to the physics world through
 * rec_, which is non-null only while the world has a record of the body. Setters store their value
 * first, so one made without a record is kept in the member. Forces just add up in the pending
 * sums here and reach no world call.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Transform.h"

namespace tq {

// Uses GetIfExists so that destruction never creates a world just to leave it.
Rigidbody::~Rigidbody() {
  if (rec_)
    if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->Unregister(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Register(this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::GetIfExists()) w->Unregister(this);
}

void Rigidbody::setMass(float m) {
  // The floor keeps the divisions by mass_ in AddForce finite; zero, negative and NaN masses all
  // end up as 1e-7.
  mass_ = m > 1e-7f ? m : 1e-7f;
  if (rec_) PhysicsWorld::Get().BodyChanged(this);
}

void Rigidbody::setIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  if (rec_) PhysicsWorld::Get().BodyChanged(this);
}

void Rigidbody::setContinuousCollision(bool on) {
  if (continuous_ == on) return;
  continuous_ = on;
  if (rec_) PhysicsWorld::Get().BodyChanged(this);
}

void Rigidbody::setConstraints(std::uint32_t c) {
  constraints_ = c;
  if (rec_) PhysicsWorld::Get().BodyChanged(this);
}

Vec3 Rigidbody::velocity() const { return rec_ ? PhysicsWorld::Get().Velocity(this, false) : Vec3{}; }
Vec3 Rigidbody::angularVelocity() const { return rec_ ? PhysicsWorld::Get().Velocity(this, true) : Vec3{}; }

void Rigidbody::setVelocity(const Vec3& v) {
  if (rec_) PhysicsWorld::Get().SetVelocity(this, &v, nullptr);
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (rec_) PhysicsWorld::Get().SetVelocity(this, nullptr, &w);
}

Vec3 Rigidbody::position() const {
  if (!rec_) return transform().position();
  Vec3 p;
  Quat q;
  PhysicsWorld::Get().Pose(this, p, q);
  return p;
}

Quat Rigidbody::rotation() const {
  if (!rec_) return transform().rotation();
  Vec3 p;
  Quat q;
  PhysicsWorld::Get().Pose(this, p, q);
  return q;
}

void Rigidbody::setPosition(const Vec3& p) {
  if (rec_) PhysicsWorld::Get().Teleport(this, p, nullptr);
  else transform().setPosition(p);
}

void Rigidbody::setRotation(const Quat& q) {
  // Teleport takes a position as well, so the body's current one is passed to change the rotation
  // alone.
  if (rec_) PhysicsWorld::Get().Teleport(this, position(), &q);
  else transform().setRotation(q);
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  switch (mode) {
    // Divided by the mass at the time of the call, so a later setMass does not rescale it: force
    // 10 on mass 2 adds 5.
    case ForceMode::Force: accel_ += f / mass_; break;
    case ForceMode::Acceleration: accel_ += f; break;
    case ForceMode::Impulse: velChange_ += f / mass_; break;
    case ForceMode::VelocityChange: velChange_ += f; break;
  }
}

// Turned to world axes with the rotation at the call; the stored sum does not follow later turns.
void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  switch (mode) {
    // Kept undivided and apart from angAccel_, as torque still has to go through the inverse
    // inertia tensor.
    case ForceMode::Force: torque_ += t; break;
    case ForceMode::Acceleration: angAccel_ += t; break;
    case ForceMode::Impulse: angImpulse_ += t; break;
    case ForceMode::VelocityChange: angVelChange_ += t; break;
  }
}

void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::Sleep() {
  // Cleared even without a record, or forces added earlier would set the body moving again at the
  // next step.
  accel_ = velChange_ = torque_ = angImpulse_ = angAccel_ = angVelChange_ = Vec3{};
  const Vec3 zero{};
  if (rec_) PhysicsWorld::Get().SetVelocity(this, &zero, &zero);
}

void Rigidbody::WakeUp() {
  if (rec_) PhysicsWorld::Get().Wake(this);
}

bool Rigidbody::IsSleeping() const { return rec_ && PhysicsWorld::Get().Sleeping(this); }

}  // namespace tq
