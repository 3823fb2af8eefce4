// Physics (Bullet): colliders (Box/Sphere/Capsule/MeshCollider), bodies (RigidBody), layers
// (Layers), triggers, and the queries below. One world per process; PhysicsSystem steps it.
//
// Queries write into caller-owned buffers and return how many results they wrote. When more
// results exist than the buffer holds, the first ones in the documented order are kept and the
// rest dropped (the count is then the buffer size). Every query takes:
//   maxDistance  how far a ray or sweep goes (infinity is cut to kMaxQueryDistance);
//   layerMask    which layers' colliders can be found (a collider's layer is its object's);
//   triggers     whether trigger colliders are found (Collide, the default) or skipped (Ignore).
// Colliders out of the world (disabled, inactive, refused) are never found. Transforms moved
// since the last query are pushed to the world first.
//
// Semantics:
//   Raycast          closest hit. A ray starting inside a convex collider (box, sphere, capsule)
//                    does not hit that collider. Mesh colliders are surfaces: both faces hit.
//   RaycastAll       one hit per collider, sorted by distance (closest first).
//   SphereCast, CapsuleCast, BoxCast (buffer forms)
//                    one hit per collider, sorted by distance. A collider the shape already
//                    overlaps at its start is reported with distance 0, point (0, 0, 0) and
//                    normal -direction; such hits come first (ties: in creation order).
//                    Other hits: distance = how far the shape travels before touching, point =
//                    the contact point on the collider's surface, normal = the surface normal
//                    there (pointing back towards the caster).
//   SphereCast (single-hit form)
//                    the closest hit by the same rules (an initial overlap is distance 0).
//   OverlapSphere, OverlapCapsule, OverlapBox
//                    every collider whose shape intersects the query shape (touching counts),
//                    sorted by the distance from the query's centre to the nearest contact point,
//                    ties in creation order. Deterministic for the same scene.
//   ComputePenetration
//                    whether two colliders placed at the given poses (the poses of their
//                    objects: centres and scales still apply) overlap; if so, `direction` (unit)
//                    and `distance` (> 0) are the shortest move of the FIRST collider that
//                    separates them.
// A zero or non-finite direction, a negative or NaN distance or size finds nothing.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Layers.h"

#include <cstdint>
#include <limits>
#include <span>

namespace eng {

class Collider;
class Transform;

enum class QueryTriggerInteraction : uint8_t { Ignore = 0, Collide = 1 };

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kMaxQueryDistance = 10000.0f;

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  // The collider's Transform (null when there is no hit).
  Transform* GetTransform() const;
};

class Physics {
 public:
  using Triggers = QueryTriggerInteraction;

  static Vec3 Gravity();
  static void SetGravity(const Vec3& gravity);  // default (0, -9.81, 0)

  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      LayerMask layerMask = kAllLayers, Triggers triggers = Triggers::Collide);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask layerMask = kAllLayers, Triggers triggers = Triggers::Collide);
  static int RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> results,
                        float maxDistance = kInfinity, LayerMask layerMask = kAllLayers,
                        Triggers triggers = Triggers::Collide);

  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask layerMask = kAllLayers,
                         Triggers triggers = Triggers::Collide);
  static int SphereCast(const Vec3& origin, float radius, const Vec3& direction, std::span<RaycastHit> results,
                        float maxDistance = kInfinity, LayerMask layerMask = kAllLayers,
                        Triggers triggers = Triggers::Collide);
  // point0 and point1 are the centres of the capsule's two cap spheres.
  static int CapsuleCast(const Vec3& point0, const Vec3& point1, float radius, const Vec3& direction,
                         std::span<RaycastHit> results, float maxDistance = kInfinity,
                         LayerMask layerMask = kAllLayers, Triggers triggers = Triggers::Collide);
  static int BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction, std::span<RaycastHit> results,
                     const Quat& orientation = Quat(1, 0, 0, 0), float maxDistance = kInfinity,
                     LayerMask layerMask = kAllLayers, Triggers triggers = Triggers::Collide);

  static int OverlapSphere(const Vec3& position, float radius, std::span<Collider*> results,
                           LayerMask layerMask = kAllLayers, Triggers triggers = Triggers::Collide);
  static int OverlapCapsule(const Vec3& point0, const Vec3& point1, float radius, std::span<Collider*> results,
                            LayerMask layerMask = kAllLayers, Triggers triggers = Triggers::Collide);
  static int OverlapBox(const Vec3& center, const Vec3& halfExtents, std::span<Collider*> results,
                        const Quat& orientation = Quat(1, 0, 0, 0), LayerMask layerMask = kAllLayers,
                        Triggers triggers = Triggers::Collide);

  static bool ComputePenetration(const Collider& a, const Vec3& positionA, const Quat& rotationA,
                                 const Collider& b, const Vec3& positionB, const Quat& rotationB,
                                 Vec3& direction, float& distance);

  // Pushes every moved Transform now (queries and steps do it themselves).
  static void SyncTransforms();
  // A count that grows whenever a collider on one of these layers enters, leaves or moves in the
  // world. While it stays the same, a query limited to these layers gives the same answer, so a
  // caller may keep the last one.
  static uint64_t LayerChanges(LayerMask layerMask);
  // Number of colliders in the world (diagnostics, tests).
  static int ColliderCount();
};

}  // namespace eng
