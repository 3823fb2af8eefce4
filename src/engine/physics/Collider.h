// Collider components: the shapes the physics world knows. A collider is in the world while it is
// enabled and its object is active; it follows its object's Transform (position, rotation and
// lossy scale), pushed to the world lazily before the next query or step. It is on its object's
// layer (read live, so SceneObject::SetLayer takes effect at once).
//
// Without a RigidBody on the same object a collider is static (it may still be moved by moving its
// Transform). A trigger takes part in queries (unless a query ignores triggers) and reports
// OnTriggerEnter/OnTriggerExit but blocks nothing.
//
// Triggers: after each physics step, for every pair of colliders that started (stopped)
// overlapping, where at least one is a trigger and at least one has a RigidBody (kinematic or
// not) and the layer matrix lets their layers meet, OnTriggerEnter(other) (OnTriggerExit(other))
// is called once on every component of each of the two objects. When a collider leaves the world
// while overlapping, the other side gets OnTriggerExit at once; the leaving side gets nothing.
//
// Shapes with zero, negative or non-finite sizes, and objects at non-finite positions, are
// refused with an error naming the object: such a collider stays out of the world.
#pragma once

#include "engine/core/Bounds.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class btCollisionShape;

namespace eng {

class RigidBody;
struct ColliderBody;

class Collider : public Component, private TransformListener {
 public:
  ~Collider() override;

  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local space.
  const Vec3& Center() const { return _center; }
  void SetCenter(const Vec3& center);
  // The object's layer.
  int Layer() const;

  // The RigidBody on the same object, if any (enabled or not).
  RigidBody* AttachedRigidBody() const;
  // True while the collider is part of the world (enabled, active, valid shape).
  bool InWorld() const { return _body != nullptr; }
  // World-space bounds of the shape at the Transform's current pose (empty when not in the world).
  Bounds WorldBounds() const;

  // Appends the shape's surface as world-space triangles at the Transform's current pose
  // (boxes and meshes exactly; spheres and capsules are not walkable surfaces and add nothing).
  // Used by navigation baking. Indices index into `vertices` as a whole.
  virtual void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

  // Engine hooks.
  void OnEnable() override;
  void OnDisable() override;

  // Implementation: builds the Bullet shape for a given lossy scale, or logs why it cannot and
  // returns null. Defined by each kind.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale, std::string& problem) const = 0;
  ColliderBody* Body() const { return _body; }
  // Rebuilds the world entry after a shape, trigger or body change (no-op while out of the world).
  void Refresh();

  ENG_FIELDS(_isTrigger, _center)

 protected:
  Collider() = default;
  // What a log line calls this collider: "BoxCollider on 'Wall'".
  std::string Describe() const;
  // Kind name for log lines.
  virtual const char* KindName() const = 0;

  bool _isTrigger = false;
  Vec3 _center{0};

 private:
  friend class PhysicsWorld;
  void OnTransformChanged(Transform& transform) override;
  void OnLayerChanged() override;

  ColliderBody* _body = nullptr;  // owned by the world
  bool _listening = false;
  bool _wanted = false;           // between OnEnable and OnDisable: belongs in the world
};

}  // namespace eng
