/*
 * Thin layer of static calls over the single PhysicsWorld. Shape queries first refuse unusable
 * sizes, then build a temporary Bullet shape on the stack and pass it with a pose to Sweep or
 * Overlap, so the cast and the overlap of one kind share their checks and set-up. Directions,
 * distances and layer masks go on as given, and the trigger option is reduced to a bool. Nothing
 * is stored here.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace eng {
namespace {

PhysicsWorld& W() { return PhysicsWorld::Instance(); }
bool Collide(QueryTriggerInteraction t) { return t == QueryTriggerInteraction::Collide; }
// NaN and infinity fail the first test, zero and negative values the second.
bool PositiveSize(float r) { return std::isfinite(r) && r > 0; }

}  // namespace

Transform* RaycastHit::GetTransform() const { return collider ? &collider->GetTransform() : nullptr; }

Vec3 Physics::Gravity() { return W().Gravity(); }
void Physics::SetGravity(const Vec3& gravity) {
  // A non-finite vector is dropped without a log line and the previous gravity stays in force.
  if (Math::IsFinite(gravity)) W().SetGravity(gravity);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask, Triggers t) {
  // The null hit asks only for a yes or no.
  return W().Raycast(origin, direction, nullptr, maxDistance, layerMask, Collide(t));
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, Triggers t) {
  return W().Raycast(origin, direction, &hit, maxDistance, layerMask, Collide(t));
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> results, float maxDistance,
                        LayerMask layerMask, Triggers t) {
  return W().RaycastAll(origin, direction, results, maxDistance, layerMask, Collide(t));
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         LayerMask layerMask, Triggers t) {
  // Wraps hit as a buffer of one slot, so the result count can only be 0 or 1 and the size check
  // is left to the buffer form.
  return SphereCast(origin, radius, direction, std::span<RaycastHit>(&hit, 1), maxDistance, layerMask, t) == 1;
}

int Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, std::span<RaycastHit> results,
                        float maxDistance, LayerMask layerMask, Triggers t) {
  if (!PositiveSize(radius)) return 0;
  btSphereShape shape(radius);
  return W().Sweep(shape, origin, Quat(1, 0, 0, 0), direction, results, maxDistance, layerMask, Collide(t));
}

namespace {

// A Y-up capsule shape placed between two cap centres.
bool CapsuleBetween(const Vec3& p0, const Vec3& p1, float radius, Vec3& center, Quat& rotation, float& straight) {
  if (!PositiveSize(radius) || !Math::IsFinite(p0) || !Math::IsFinite(p1)) return false;
  // For p0 (0, 1, 0), p1 (0, 3, 0) and radius 0.5 this gives centre (0, 2, 0), straight 2 and no
  // rotation; the capsule is then 3 tall with its caps.
  center = (p0 + p1) * 0.5f;
  const Vec3 axis = p1 - p0;
  straight = Math::Magnitude(axis);
  // With both centres in one place the axis has no direction and the division would blow up. The
  // capsule is then a sphere, so any rotation will do.
  rotation = straight > 1e-6f ? Math::FromToRotation(Math::Up, axis / straight) : Quat(1, 0, 0, 0);
  return true;
}

// All three half extents must be above zero, so a flat box such as (1, 0, 1) finds nothing.
bool PositiveBox(const Vec3& half) { return Math::IsFinite(half) && half.x > 0 && half.y > 0 && half.z > 0; }

}  // namespace

int Physics::CapsuleCast(const Vec3& point0, const Vec3& point1, float radius, const Vec3& direction,
                         std::span<RaycastHit> results, float maxDistance, LayerMask layerMask, Triggers t) {
  Vec3 center;
  Quat rotation;
  float straight;
  if (!CapsuleBetween(point0, point1, radius, center, rotation, straight)) return 0;
  // Bullet's capsule height is the distance between the cap centres, without the caps, which is
  // what straight holds.
  btCapsuleShape shape(radius, straight);
  return W().Sweep(shape, center, rotation, direction, results, maxDistance, layerMask, Collide(t));
}

int Physics::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction, std::span<RaycastHit> results,
                     const Quat& orientation, float maxDistance, LayerMask layerMask, Triggers t) {
  if (!PositiveBox(halfExtents)) return 0;
  btBoxShape shape(ToBt(halfExtents));
  // Callers may pass a quaternion that is not of unit length: (2, 0, 0, 0) becomes (1, 0, 0, 0).
  // Without this its length would distort the box's transform.
  return W().Sweep(shape, center, glm::normalize(orientation), direction, results, maxDistance, layerMask, Collide(t));
}

int Physics::OverlapSphere(const Vec3& position, float radius, std::span<Collider*> results, LayerMask layerMask,
                           Triggers t) {
  if (!PositiveSize(radius)) return 0;
  btSphereShape shape(radius);
  return W().Overlap(shape, position, Quat(1, 0, 0, 0), results, layerMask, Collide(t));
}

int Physics::OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius, std::span<Collider*> results,
                            LayerMask layerMask, Triggers t) {
  Vec3 center;
  Quat rotation;
  float straight;
  if (!CapsuleBetween(point0, point1, radius, center, rotation, straight)) return 0;
  btCapsuleShape shape(radius, straight);
  return W().Overlap(shape, center, rotation, results, layerMask, Collide(t));
}

int Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, std::span<Collider*> results,
                        const Quat& orientation, LayerMask layerMask, Triggers t) {
  if (!PositiveBox(halfExtents)) return 0;
  btBoxShape shape(ToBt(halfExtents));
  return W().Overlap(shape, center, glm::normalize(orientation), results, layerMask, Collide(t));
}

bool Physics::ComputePenetration(const Collider& a, const Vec3& positionA, const Quat& rotationA, const Collider& b,
                                 const Vec3& positionB, const Quat& rotationB, Vec3& direction, float& distance) {
  return W().Penetration(a, positionA, rotationA, b, positionB, rotationB, direction, distance);
}

void Physics::SyncTransforms() { W().Sync(); }

uint64_t Physics::LayerChanges(LayerMask layerMask) { return W().LayerChanges(layerMask); }

int Physics::ColliderCount() { return W().Count(); }

}  // namespace eng
