/*
 * Applies a body component's settings and motion calls to the Bullet body held by its collider.
 * The component owns no Bullet object: Driven() looks the body up on each call, so the mass,
 * gravity and drag setters store their field first and touch Bullet only when a body is there.
 * Velocity, force and sleep calls have no effect on kinematic bodies. Enabling, disabling and
 * switching kinematic go through the collider's Refresh().
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace eng {
namespace {

// The Bullet body this component drives, or null (out of the world, or another body drives it).
btRigidBody* Driven(const RigidBody& rb) {
  Collider* c = rb.BodyCollider();
  // Two RigidBody components on one object find the same collider, so the back pointer decides
  // which of them may touch the Bullet body.
  if (!c || !c->Body() || c->Body()->rigid != &rb) return nullptr;
  return c->Body()->Rigid();
}

}  // namespace

Collider* RigidBody::BodyCollider() const { return Owner().GetComponent<Collider>(); }

void RigidBody::RefreshCollider() {
  if (Collider* c = BodyCollider()) c->Refresh();
}

void RigidBody::OnEnable() { RefreshCollider(); }
void RigidBody::OnDisable() { RefreshCollider(); }

void RigidBody::SetMass(float mass) {
  if (!(std::isfinite(mass) && mass > 0)) {
    Log::Error("RigidBody on '", Owner().Name(), "': mass ", mass, " refused: it must be positive");
    return;
  }
  _mass = mass;
  // Inertia depends on both shape and mass, so it is computed again here: a sphere of radius 0.5
  // and mass 2 gets 0.4 * 2 * 0.25 = 0.2 per axis. A kinematic body just keeps the new value in
  // _mass.
  if (btRigidBody* rb = Driven(*this); rb && !_isKinematic) {
    btVector3 inertia(0, 0, 0);
    rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
    rb->setMassProps(mass, inertia);
    rb->updateInertiaTensor();
  }
}

void RigidBody::SetUseGravity(bool on) {
  _useGravity = on;
  if (btRigidBody* rb = Driven(*this)) {
    if (on) {
      // The flag keeps Bullet from giving the body the world's gravity when it is added or when
      // world gravity changes. The body's own gravity must be set as well, because the flag alone
      // leaves the current value in force.
      rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(ToBt(Physics::Gravity()));
    } else {
      rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(btVector3(0, 0, 0));
    }
  }
}

void RigidBody::SetKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  RefreshCollider();
}

void RigidBody::SetDrag(float drag) {
  // With the arguments in this order a NaN compares false and becomes 0, as a negative drag does.
  _drag = std::max(0.0f, drag);
  // Bullet scales velocity by (1 - damping)^dt, so this damping gives exp(-drag * dt): drag 1
  // leaves about 37% of the speed after one second. setDamping takes both values, so the angular
  // one is passed again unchanged.
  if (btRigidBody* rb = Driven(*this)) rb->setDamping(1 - std::exp(-_drag), 1 - std::exp(-_angularDrag));
}

void RigidBody::SetAngularDrag(float drag) {
  _angularDrag = std::max(0.0f, drag);
  if (btRigidBody* rb = Driven(*this)) rb->setDamping(1 - std::exp(-_drag), 1 - std::exp(-_angularDrag));
}

Vec3 RigidBody::Velocity() const {
  btRigidBody* rb = Driven(*this);
  return rb && !_isKinematic ? FromBt(rb->getLinearVelocity()) : Vec3(0);
}

void RigidBody::SetVelocity(const Vec3& velocity) {
  if (!Math::IsFinite(velocity)) return;
  if (btRigidBody* rb = Driven(*this); rb && !_isKinematic) {
    rb->setLinearVelocity(ToBt(velocity));
    // Setting a zero velocity must not wake a sleeping body.
    if (Math::SqrMagnitude(velocity) > 0) rb->activate(true);
  }
}

Vec3 RigidBody::AngularVelocity() const {
  btRigidBody* rb = Driven(*this);
  return rb && !_isKinematic ? FromBt(rb->getAngularVelocity()) : Vec3(0);
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
  if (!Math::IsFinite(velocity)) return;
  if (btRigidBody* rb = Driven(*this); rb && !_isKinematic) {
    rb->setAngularVelocity(ToBt(velocity));
    if (Math::SqrMagnitude(velocity) > 0) rb->activate(true);
  }
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (!Math::IsFinite(force)) return;
  btRigidBody* rb = Driven(*this);
  // An inverse mass of 0 marks a body that forces cannot move, and would divide by zero below.
  if (!rb || _isKinematic || rb->getInvMass() == 0) return;
  const float dt = Time::FixedDeltaTime();
  const float mass = 1.0f / rb->getInvMass();
  Vec3 impulse = force;
  // Each mode is turned into one impulse. With force 10, mass 2 and a step of 0.02, Force gives
  // 0.2, Acceleration 0.4, Impulse 10 and VelocityChange 20; the speed changes by half of that.
  switch (mode) {
    case ForceMode::Force: impulse = force * dt; break;
    case ForceMode::Acceleration: impulse = force * mass * dt; break;
    case ForceMode::Impulse: break;
    case ForceMode::VelocityChange: impulse = force * mass; break;
  }
  rb->activate(true);
  rb->applyCentralImpulse(ToBt(impulse));
}

void RigidBody::AddExplosionForce(float force, const Vec3& point, float radius, float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(force) || !Math::IsFinite(point) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) return;
  btRigidBody* rb = Driven(*this);
  if (!rb || _isKinematic) return;
  Physics::SyncTransforms();
  const ColliderBody& body = *BodyCollider()->Body();
  const float distance = PhysicsWorld::Instance().SurfaceDistance(body, point);
  if (radius > 0 && distance > radius) return;
  // With radius 4 and distance 1 the push keeps 0.75 of its force. The range check above keeps
  // this from going negative.
  const float falloff = radius > 0 ? 1 - distance / radius : 1;
  const Vec3 centre = FromBt(rb->getCenterOfMassPosition());
  Vec3 direction = Math::Normalized(centre - (point - Math::Up * upwardsModifier));
  // A centre exactly on the lowered point gives no direction, so the push goes straight up.
  if (Math::SqrMagnitude(direction) == 0) direction = Math::Up;
  AddForce(direction * force * falloff, mode);
}

void RigidBody::MovePosition(const Vec3& position) {
  if (Math::IsFinite(position)) GetTransform().SetPosition(position);
}

void RigidBody::MoveRotation(const Quat& rotation) { GetTransform().SetRotation(rotation); }

bool RigidBody::IsSleeping() const {
  btRigidBody* rb = Driven(*this);
  return rb && !_isKinematic && rb->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
  if (btRigidBody* rb = Driven(*this); rb && !_isKinematic) {
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    // The forced call sets the state even where Bullet's plain setter would refuse. The velocities
    // are cleared first so that old motion does not resume on waking.
    rb->forceActivationState(ISLAND_SLEEPING);
  }
}

void RigidBody::WakeUp() {
  if (btRigidBody* rb = Driven(*this); rb && !_isKinematic) rb->activate(true);
}

}  // namespace eng
