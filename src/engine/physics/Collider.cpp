/*
 * Ties a collider component to its entry in the physics world. Enabling adds the entry and
 * disabling removes it, while setters and transform or layer events are passed on only when an
 * entry exists. Moves and centre changes are merely queued until the next sync; a trigger change
 * rebuilds the entry at once.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace eng {

Collider::~Collider() {
  // OnDisable always runs first; this only guards against a collider destroyed mid-build.
  if (_body) PhysicsWorld::Instance().Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  Refresh();
}

void Collider::SetCenter(const Vec3& center) {
  if (!Math::IsFinite(center)) {
    Log::Error(Describe(), ": centre is not finite; refused");
    return;
  }
  _center = center;
  if (_body) PhysicsWorld::Instance().MarkDirty(*_body);
}

int Collider::Layer() const { return Owner().Layer(); }

RigidBody* Collider::AttachedRigidBody() const { return Owner().GetComponent<RigidBody>(); }

Bounds Collider::WorldBounds() const {
  if (!_body) return {};
  // Queued moves must reach Bullet first, or the box would belong to the last pushed pose.
  PhysicsWorld::Instance().Sync();
  btVector3 lo, hi;
  _body->shape->getAabb(_body->object->getWorldTransform(), lo, hi);
  return {FromBt(lo), FromBt(hi)};
}

void Collider::AppendWorldTriangles(std::vector<Vec3>&, std::vector<int>&) const {}

void Collider::OnEnable() {
  _wanted = true;
  PhysicsWorld::Instance().Add(*this);
}

void Collider::OnDisable() {
  _wanted = false;
  PhysicsWorld::Instance().Remove(*this);
}

// Wanted but without a body means an earlier Add was refused, so a changed setting gives the
// collider another try here.
void Collider::Refresh() {
  if (_body)
    PhysicsWorld::Instance().Rebuild(*this);
  else if (_wanted)
    PhysicsWorld::Instance().Add(*this);
}

std::string Collider::Describe() const { return std::string(KindName()) + " on '" + Owner().Name() + "'"; }

void Collider::OnTransformChanged(Transform&) {
  if (_body) PhysicsWorld::Instance().MarkDirty(*_body);
}

void Collider::OnLayerChanged() {
  if (_body) PhysicsWorld::Instance().LayerChanged(*_body);
}

}  // namespace eng
