// The one Bullet world behind Physics, the colliders and PhysicsSystem. Internal to the physics
// folder: include it only from its .cpp files (it brings in Bullet).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace eng {

class RigidBody;

// A collider's entry in the world.
struct ColliderBody {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btDefaultMotionState> motion;  // only with a rigid body
  std::unique_ptr<btCollisionObject> object;     // a btRigidBody when driven by a RigidBody
  RigidBody* rigid = nullptr;                    // the enabled RigidBody that drives this shape
  Vec3 scale{1};                                 // lossy scale the shape was built for
  uint64_t serial = 0;                           // creation order: ties in results, trigger order
  uint32_t stamp = 0;                            // query bookkeeping (dedupe per query)
  int stampIndex = -1;
  bool dirty = false;
  bool dynamic = false;                          // rigid, not kinematic

  btRigidBody* Rigid() const { return rigid ? static_cast<btRigidBody*>(object.get()) : nullptr; }
  // The entry a Bullet object belongs to (its user pointer); null for none.
  static ColliderBody* Of(const btCollisionObject* o) {
    return o ? static_cast<ColliderBody*>(o->getUserPointer()) : nullptr;
  }
};

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

class PhysicsWorld {
 public:
  static PhysicsWorld& Instance();

  // Bodies. Add returns false (having logged why) when the collider is refused.
  bool Add(Collider& collider);
  void Remove(Collider& collider);
  // Rebuilds shape, flags and body of a collider in the world without ending its contacts.
  void Rebuild(Collider& collider);
  void MarkDirty(ColliderBody& body);
  // Bodies carry their layer as Bullet's filter group, so that queries reject other layers from
  // the broadphase proxy alone; a layer change updates it.
  void LayerChanged(ColliderBody& body);
  void Sync();
  uint64_t LayerChanges(LayerMask mask);
  void Step(float seconds);
  int Count() const { return static_cast<int>(_count); }

  Vec3 Gravity() const { return FromBt(_world->getGravity()); }
  void SetGravity(const Vec3& g) { _world->setGravity(ToBt(g)); }

  // Queries (see Physics.h for their contracts).
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask mask, bool triggers);
  int RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> results, float maxDistance,
                 LayerMask mask, bool triggers);
  int Sweep(const btConvexShape& shape, const Vec3& center, const Quat& rotation, const Vec3& direction,
            std::span<RaycastHit> results, float maxDistance, LayerMask mask, bool triggers);
  int Overlap(btConvexShape& shape, const Vec3& center, const Quat& rotation, std::span<Collider*> results,
              LayerMask mask, bool triggers);
  bool Penetration(const Collider& a, const Vec3& positionA, const Quat& rotationA, const Collider& b,
                   const Vec3& positionB, const Quat& rotationB, Vec3& direction, float& distance);

  // The body's world transform (shape pose) for an object pose, with the collider's centre.
  static btTransform ShapeTransform(const ColliderBody& body, const Vec3& position, const Quat& rotation);
  // Explosion helper: distance from a point to the body's surface (0 inside).
  float SurfaceDistance(const ColliderBody& body, const Vec3& point) const;

  btDiscreteDynamicsWorld& World() { return *_world; }

 private:
  PhysicsWorld();
  ~PhysicsWorld() = delete;  // lives for the whole process

  struct Contact {
    ColliderBody* a;  // lower serial first
    ColliderBody* b;
    bool announced;   // OnTriggerEnter delivered
  };
  struct Event {
    Ref<Collider> a;
    Ref<Collider> b;
    uint64_t serialA;
    uint64_t serialB;
    bool enter;
  };

  void Insert(ColliderBody& body);    // object into the Bullet world
  void Extract(ColliderBody& body);   // object out of the Bullet world
  void Forget(ColliderBody& body);    // after Extract: ends contacts and deletes the entry
  bool BuildObject(ColliderBody& body, std::string& problem);
  void PushPose(ColliderBody& body);
  // Whether a cast shape at its start pose penetrates a collider by more than a hair.
  bool StartsInside(const btConvexShape& shape, const btTransform& from, const ColliderBody& b, btCollisionObject& probe);
  void WriteBack();
  void UpdateTriggers();
  void Dispatch(std::vector<Event>& events);
  static void Deliver(Collider& self, Collider& other, bool enter);
  uint32_t NextStamp();
  // Counts a change of the layers in a body's filter group.
  void Changed(int group);

  std::unique_ptr<btDefaultCollisionConfiguration> _config;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<btDbvtBroadphase> _broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _world;
  std::unique_ptr<btOverlapFilterCallback> _pairFilter;

  std::array<uint64_t, 32> _layerChanges{};  // per layer: entries, exits and moves
  std::vector<ColliderBody*> _dirty;
  std::vector<ColliderBody*> _dynamic;
  std::vector<Contact> _contacts;  // sorted by (a->serial, b->serial)
  size_t _count = 0;
  uint64_t _nextSerial = 1;
  uint32_t _stamp = 0;
  ColliderBody* _writingBack = nullptr;
  bool _dispatching = false;

  // Reused per query so that steady use allocates nothing.
  struct Found {
    ColliderBody* body;
    float distance;
    Vec3 point;
    Vec3 normal;
    bool initial;
  };
  std::vector<Found> _found;
  static void SortByDistance(std::vector<Found>& found);
  std::vector<ColliderBody*> _candidates;
};

}  // namespace eng
