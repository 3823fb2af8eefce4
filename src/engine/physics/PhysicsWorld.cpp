/*
 * Keeps Bullet's dynamics world in line with the collider components, with one heap-allocated
 * ColliderBody per collider in the world. Add builds and inserts that record, Rebuild replaces its
 * Bullet parts but keeps the record, and Extract followed by Forget ends it. Moves gather in a
 * dirty list that Sync empties. Step syncs, simulates, writes dynamic poses back to the
 * Transforms, then compares touching trigger pairs with those of the step before to send enter and
 * exit calls. Those calls may change the world, so the lists are settled before they run and
 * events hold Refs instead of body pointers.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace eng {
namespace {

// Manifold points closer than this count as touching for triggers.
constexpr float kTouchTolerance = 1e-4f;

ColliderBody* BodyOf(const btBroadphaseProxy* p) {
  return ColliderBody::Of(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// Which pairs the broadphase keeps: only those that can push a dynamic body or raise a trigger
// event. Static and kinematic shapes never pair with each other, so a level of static boxes and
// moving characters costs the broadphase nothing beyond its tree updates.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ColliderBody* a = BodyOf(p0);
    const ColliderBody* b = BodyOf(p1);
    if (!a || !b) return false;
    const bool trigger = a->collider->IsTrigger() || b->collider->IsTrigger();
    // A trigger pair needs a RigidBody on either side, kinematic or not; a solid pair needs a
    // dynamic one. A kinematic character is thus paired with a trigger zone but not with a static
    // wall.
    const bool need = trigger ? (a->rigid || b->rigid) : (a->dynamic || b->dynamic);
    if (!need) return false;
    const Transform& ta = a->collider->GetTransform();
    const Transform& tb = b->collider->GetTransform();
    // A dynamic body never collides with the shapes of its own hierarchy.
    if (&ta == &tb || (a->dynamic && tb.IsChildOf(ta)) || (b->dynamic && ta.IsChildOf(tb))) return false;
    return Layers::Collides(a->collider->Layer(), b->collider->Layer());
  }
};

bool SamePose(const btTransform& x, const btTransform& y) {
  // Squared length, so origins count as equal within 1e-6 units. The outer abs on the dot product
  // is needed because q and -q are the same rotation.
  return (x.getOrigin() - y.getOrigin()).length2() < 1e-12f &&
         std::abs(std::abs(x.getRotation().dot(y.getRotation())) - 1) < 1e-7f;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Instance() {
  // Never destroyed: colliders of static-lifetime scenes may leave it during exit.
  static PhysicsWorld* world = new PhysicsWorld();
  return *world;
}

PhysicsWorld::PhysicsWorld() {
  _config = std::make_unique<btDefaultCollisionConfiguration>();
  _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
  _broadphase = std::make_unique<btDbvtBroadphase>();
  _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world keeps raw pointers to the four parts made above, so they must exist first and
  // outlive it.
  _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
  _pairFilter = std::make_unique<PairFilter>();
  _world->getPairCache()->setOverlapFilterCallback(_pairFilter.get());
  // Static shapes get their bounds updated when they are pushed, not every step.
  _world->setForceUpdateAllAabbs(false);
  _world->setGravity(btVector3(0, -9.81f, 0));
}

btTransform PhysicsWorld::ShapeTransform(const ColliderBody& body, const Vec3& position, const Quat& rotation) {
  // The centre is scaled, then rotated: centre (0, 1, 0) at scale 2 without rotation lifts the
  // shape by 2. WriteBack undoes exactly this, so the two must change together. body.scale has to
  // be set before the call.
  const Vec3 offset = rotation * (body.collider->Center() * body.scale);
  return btTransform(ToBt(rotation), ToBt(position + offset));
}

// Fills the record from the collider's current Transform and settings without touching the world;
// Insert does that. On failure the problem text may be empty, which callers take as a reason to
// stay silent.
bool PhysicsWorld::BuildObject(ColliderBody& body, std::string& problem) {
  Collider& c = *body.collider;
  Transform& t = c.GetTransform();
  const Vec3 position = t.Position();
  const Quat rotation = t.Rotation();
  const Vec3 scale = t.LossyScale();
  if (!Math::IsFinite(position) || !Math::IsFinite(scale) ||
      !(std::isfinite(rotation.w) && std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z))) {
    problem = "its object is at a non-finite position, rotation or scale";
    return false;
  }
  // Kept without sign, because PushPose compares it with the Transform's absolute scale to see
  // whether the shape is out of date.
  body.scale = glm::abs(scale);
  body.shape = c.BuildShape(scale, problem);
  if (!body.shape) return false;

  RigidBody* rigid = c.AttachedRigidBody();
  // Only the collider that the RigidBody names as its own becomes the moving body. Any other
  // collider on the object, or one whose RigidBody is disabled, is built as a static object below.
  body.rigid = rigid && rigid->IsActiveAndEnabled() && rigid->BodyCollider() == &c ? rigid : nullptr;
  const btTransform xf = ShapeTransform(body, position, rotation);
  if (body.rigid) {
    bool kinematic = body.rigid->IsKinematic();
    if (!kinematic && !body.shape->isConvex()) {
      Log::Warning(c.Owner().Name(), ": a mesh collider cannot be a dynamic body; it moves as a kinematic one");
      kinematic = true;
    }
    const float mass = kinematic ? 0.0f : body.rigid->Mass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) body.shape->calculateLocalInertia(mass, inertia);
    body.motion = std::make_unique<btDefaultMotionState>(xf);
    btRigidBody::btRigidBodyConstructionInfo info(mass, body.motion.get(), body.shape.get(), inertia);
    // Bullet multiplies velocity by (1 - damping) to the power of the step time, so this form
    // gives a decay of exp(-drag * time). Drag 1 becomes damping 0.632, leaving about 37% of the
    // speed after one second. Negative drag counts as 0, which keeps the value within 0 to 1.
    info.m_linearDamping = 1 - std::exp(-std::max(0.0f, body.rigid->Drag()));
    info.m_angularDamping = 1 - std::exp(-std::max(0.0f, body.rigid->AngularDrag()));
    auto rb = std::make_unique<btRigidBody>(info);
    if (kinematic) {
      rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet puts a zero-mass body to sleep when it is added unless deactivation is disabled
      // first, and a sleeping kinematic body would not have its moves followed.
      rb->setActivationState(DISABLE_DEACTIVATION);
    }
    if (!body.rigid->UseGravity()) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.dynamic = !kinematic;
    body.object = std::move(rb);
  } else {
    body.motion.reset();
    body.dynamic = false;
    body.object = std::make_unique<btCollisionObject>();
    body.object->setCollisionShape(body.shape.get());
    body.object->setWorldTransform(xf);
    body.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Bullet's bounds pass skips sleeping objects while forced updates are off, so a static shape
    // costs nothing there.
    body.object->setActivationState(ISLAND_SLEEPING);
  }
  if (c.IsTrigger())
    body.object->setCollisionFlags(body.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // The way back from a Bullet object to its record, used by the pair filter and trigger code. The
  // record must therefore keep its address while the object lives.
  body.object->setUserPointer(&body);
  return true;
}

namespace {
// The group as Bullet's signed filter field (bit 31 makes it negative).
int LayerGroup(const ColliderBody& body) { return static_cast<int>(Layers::MaskOf(body.collider->Layer())); }
}  // namespace

void PhysicsWorld::Insert(ColliderBody& body) {
  // Every pair is still offered (mask: all); the layer matrix decides contacts and triggers.
  if (btRigidBody* rb = body.Rigid()) {
    _world->addRigidBody(rb, LayerGroup(body), -1);
    if (!body.rigid->UseGravity()) rb->setGravity(btVector3(0, 0, 0));
  } else {
    _world->addCollisionObject(body.object.get(), LayerGroup(body), -1);
  }
  // The filter group is the layer's single bit, so it doubles as the argument that says which
  // change counter to raise.
  Changed(LayerGroup(body));
  if (body.dynamic) _dynamic.push_back(&body);
}

void PhysicsWorld::LayerChanged(ColliderBody& body) {
  if (btBroadphaseProxy* proxy = body.object->getBroadphaseHandle()) {
    // Both the old and the new layer are counted, since answers for either may differ now. A move
    // from layer 3 to 5 raises counters 3 and 5.
    Changed(proxy->m_collisionFilterGroup);
    proxy->m_collisionFilterGroup = LayerGroup(body);
    Changed(proxy->m_collisionFilterGroup);
  }
}

void PhysicsWorld::Changed(int group) {
  // Each round clears the lowest set bit, so group 0b1010 raises counters 1 and 3. The unsigned
  // cast keeps bit 31 an ordinary bit.
  for (uint32_t bits = static_cast<uint32_t>(group); bits; bits &= bits - 1) ++_layerChanges[std::countr_zero(bits)];
}

uint64_t PhysicsWorld::LayerChanges(LayerMask mask) {
  // Moves still in the queue have not been counted yet; without this a caller could keep an answer
  // that is already stale.
  Sync();
  uint64_t sum = 0;
  for (uint32_t bits = mask; bits; bits &= bits - 1) sum += _layerChanges[std::countr_zero(bits)];
  return sum;
}

void PhysicsWorld::Extract(ColliderBody& body) {
  // Reads the group stored in the proxy, which has to happen before the removal below destroys the
  // proxy.
  if (const btBroadphaseProxy* proxy = body.object->getBroadphaseHandle()) Changed(proxy->m_collisionFilterGroup);
  if (btRigidBody* rb = body.Rigid())
    _world->removeRigidBody(rb);
  else
    _world->removeCollisionObject(body.object.get());
  std::erase(_dynamic, &body);
}

bool PhysicsWorld::Add(Collider& collider) {
  if (collider._body) return true;
  auto body = std::make_unique<ColliderBody>();
  body->collider = &collider;
  std::string problem;
  if (!BuildObject(*body, problem)) {
    // An empty text means there is nothing to report, as for a mesh collider that has no mesh yet.
    if (!problem.empty()) Log::Error(collider.Describe(), ": ", problem, "; left out of the physics world");
    return false;
  }
  // Serials only rise and survive a Rebuild, which gives contacts a stable order. A collider that
  // leaves and comes back gets a new one.
  body->serial = _nextSerial++;
  Insert(*body);
  // From here the record is held by this raw pointer alone, and Forget deletes it.
  collider._body = body.release();
  // A failed Rebuild drops the body but leaves the listener registered, so a later Add must not
  // register it twice. Remove clears it even when there is no body.
  if (!collider._listening) {
    collider.GetTransform().AddListener(&collider);
    collider._listening = true;
  }
  ++_count;
  return true;
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider._listening) {
    collider.GetTransform().RemoveListener(&collider);
    collider._listening = false;
  }
  if (ColliderBody* body = collider._body) {
    Extract(*body);
    Forget(*body);
  }
}

// Ends a record that Extract has already taken out of Bullet. It must leave the dirty list before
// the delete, or Sync would touch freed memory.
void PhysicsWorld::Forget(ColliderBody& body) {
  Collider& collider = *body.collider;
  std::erase(_dirty, &body);
  collider._body = nullptr;
  --_count;
  // Contacts end with the collider; the other side hears of it at once.
  std::vector<Ref<Collider>> others;
  std::erase_if(_contacts, [&](const Contact& c) {
    if (c.a != &body && c.b != &body) return false;
    // A contact whose enter was never delivered ends without an exit.
    if (c.announced) others.emplace_back(c.a == &body ? c.b->collider : c.a->collider);
    return true;
  });
  // The record and its contacts are gone before any callback runs, so game code may add this
  // collider again from within one.
  delete &body;
  for (Ref<Collider>& other : others)
    if (Collider* o = other.Get()) Deliver(*o, collider, false);
}

// Replaces the Bullet parts but keeps the ColliderBody, so its serial and the contacts pointing to
// it stay valid and a lasting overlap causes no exit and enter.
void PhysicsWorld::Rebuild(Collider& collider) {
  ColliderBody* body = collider._body;
  if (!body) return;
  const btRigidBody* old = body->Rigid();
  const btVector3 linear = old ? old->getLinearVelocity() : btVector3(0, 0, 0);
  const btVector3 angular = old ? old->getAngularVelocity() : btVector3(0, 0, 0);
  const bool wasDynamic = body->dynamic;
  Extract(*body);
  std::erase(_dirty, body);
  body->dirty = false;
  // The old object goes only after the new one is built: it references the old shape.
  auto oldShape = std::move(body->shape);
  auto oldMotion = std::move(body->motion);
  // Locals are destroyed in reverse order, so the old object goes before the motion state and
  // shape it points to.
  auto oldObject = std::move(body->object);
  std::string problem;
  if (!BuildObject(*body, problem)) {
    if (!problem.empty()) Log::Error(collider.Describe(), ": ", problem, "; left out of the physics world");
    Forget(*body);
    return;
  }
  // Velocity carries over only from dynamic to dynamic; a body that was kinematic until now starts
  // at rest.
  if (wasDynamic && body->dynamic)
    if (btRigidBody* rb = body->Rigid()) {
      rb->setLinearVelocity(linear);
      rb->setAngularVelocity(angular);
    }
  Insert(*body);
}

void PhysicsWorld::MarkDirty(ColliderBody& body) {
  // The flag keeps a body in the queue once however often it moves. The second test ignores the
  // pose WriteBack is setting, which came from Bullet itself.
  if (body.dirty || &body == _writingBack) return;
  body.dirty = true;
  _dirty.push_back(&body);
}

void PhysicsWorld::PushPose(ColliderBody& body) {
  Collider& c = *body.collider;
  const Transform& t = c.GetTransform();
  const Vec3 position = t.Position();
  const Quat rotation = t.Rotation();
  const Vec3 scale = glm::abs(t.LossyScale());
  if (!Math::IsFinite(position) || !Math::IsFinite(scale)) {
    Log::Error(c.Describe(), ": moved to a non-finite position or scale; it keeps its last pose");
    return;
  }
  // A shape is built for one scale, so a real change needs a new one. The tolerance is 1e-5 per
  // axis up to scale 1 and grows beyond it: at scale 100 a change must exceed 0.001.
  if (glm::any(glm::greaterThan(glm::abs(scale - body.scale), Vec3(1e-5f) * glm::max(scale, Vec3(1))))) {
    Rebuild(c);
    return;
  }
  const btTransform xf = ShapeTransform(body, position, rotation);
  btCollisionObject* o = body.object.get();
  // Stops here so that a sleeping dynamic body is not woken by a move that changed nothing.
  if (body.dynamic && SamePose(o->getWorldTransform(), xf)) return;
  o->setWorldTransform(xf);
  Changed(LayerGroup(body));
  if (btRigidBody* rb = body.Rigid()) {
    // Bullet reads a kinematic body's pose from its motion state during a step, so leaving this
    // stale would pull the body back.
    body.motion->setWorldTransform(xf);
    if (body.dynamic) {
      // Bullet derives the motion state's pose from the interpolation transform, so it must jump
      // along. Waking the body lets it react to its new surroundings.
      rb->setInterpolationWorldTransform(xf);
      rb->activate(true);
    }
  }
  // Forced updates are off, so a moved static shape would otherwise keep its old bounds in the
  // broadphase.
  _world->updateSingleAabb(o);
}

void PhysicsWorld::Sync() {
  // PushPose may rebuild or remove bodies, which edits _dirty: walk a moving index.
  while (!_dirty.empty()) {
    ColliderBody* body = _dirty.back();
    _dirty.pop_back();
    // Cleared before the push, so a move made during it can queue the body again.
    body->dirty = false;
    PushPose(*body);
  }
}

void PhysicsWorld::Step(float seconds) {
  Sync();
  // Zero substeps makes Bullet take one step of exactly this length instead of dividing time by
  // its own clock. A zero, negative or non-finite time skips the simulation, but poses and
  // triggers are still processed.
  if (seconds > 0 && std::isfinite(seconds)) _world->stepSimulation(seconds, 0);
  WriteBack();
  UpdateTriggers();
}

void PhysicsWorld::WriteBack() {
  if (_dynamic.empty()) return;
  // Parents before children, so that writing a parent does not move a child off its new pose.
  std::vector<std::pair<int, ColliderBody*>> order;
  order.reserve(_dynamic.size());
  for (ColliderBody* b : _dynamic) {
    if (!b->object->isActive()) continue;
    Changed(LayerGroup(*b));  // the step may have moved it
    int depth = 0;
    for (const Transform* t = b->collider->GetTransform().Parent(); t; t = t->Parent()) ++depth;
    order.emplace_back(depth, b);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [depth, b] : order) {
    const btTransform& xf = b->object->getWorldTransform();
    const Quat rotation = FromBt(xf.getRotation());
    // Inverse of ShapeTransform: with centre (0, 1, 0), scale 2, no rotation and the body at
    // height 5, the object goes to height 3.
    const Vec3 position = FromBt(xf.getOrigin()) - rotation * (b->collider->Center() * b->scale);
    Transform& t = b->collider->GetTransform();
    _writingBack = b;
    t.SetPositionAndRotation(position, rotation);
    (void)t.LocalToWorld();  // clean again, so the next move by game code is heard
    _writingBack = nullptr;
  }
}

void PhysicsWorld::UpdateTriggers() {
  std::vector<Contact> now;
  const int n = _dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
    ColliderBody* a = ColliderBody::Of(m->getBody0());
    ColliderBody* b = ColliderBody::Of(m->getBody1());
    if (!a || !b || (!a->collider->IsTrigger() && !b->collider->IsTrigger())) continue;
    bool touching = false;
    for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= kTouchTolerance;
    if (!touching || !Layers::Collides(a->collider->Layer(), b->collider->Layer())) continue;
    // Lower serial first gives a pair one form whichever way round Bullet stores it; the sort, the
    // duplicate removal and the comparison below rely on that.
    if (b->serial < a->serial) std::swap(a, b);
    now.push_back({a, b, false});
  }
  auto less = [](const Contact& x, const Contact& y) {
    return x.a->serial != y.a->serial ? x.a->serial < y.a->serial : x.b->serial < y.b->serial;
  };
  auto same = [](const Contact& x, const Contact& y) { return x.a == y.a && x.b == y.b; };
  std::sort(now.begin(), now.end(), less);
  now.erase(std::unique(now.begin(), now.end(), same), now.end());

  std::vector<Event> exits, enters;
  size_t i = 0, k = 0;
  // Walks two lists sorted by serial pair side by side. Old (1,2), (1,5) against new (1,5), (2,3)
  // gives an exit for (1,2), an enter for (2,3), and (1,5) keeps its announced flag.
  while (i < _contacts.size() || k < now.size()) {
    if (k == now.size() || (i < _contacts.size() && less(_contacts[i], now[k]))) {
      const Contact& gone = _contacts[i++];
      if (gone.announced) exits.push_back({gone.a->collider, gone.b->collider, gone.a->serial, gone.b->serial, false});
    } else if (i == _contacts.size() || less(now[k], _contacts[i])) {
      enters.push_back({now[k].a->collider, now[k].b->collider, now[k].a->serial, now[k].b->serial, true});
      ++k;
    } else {
      now[k++].announced = _contacts[i++].announced;
    }
  }
  // Stored before any callback, so a collider removed in one has its contacts erased from the
  // current list by Forget. All exits go out before the first enter.
  _contacts = std::move(now);
  Dispatch(exits);
  Dispatch(enters);
}

void PhysicsWorld::Dispatch(std::vector<Event>& events) {
  for (const Event& e : events) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    if (e.enter) {
      // Still a current, unannounced contact (a callback may have ended it meanwhile)?
      auto it = std::find_if(_contacts.begin(), _contacts.end(), [&](const Contact& c) {
        // Compares serials, not pointers, because a collider removed and added again during an
        // earlier callback has a new record that this event does not speak of.
        return c.a->serial == e.serialA && c.b->serial == e.serialB;
      });
      if (it == _contacts.end() || it->announced) continue;
      // Set before the calls, so that if a callback removes either collider Forget knows an exit
      // is due.
      it->announced = true;
    }
    Deliver(*a, *b, e.enter);
    // The first side's callbacks may have destroyed either collider, so both Refs are resolved
    // again.
    if (Collider* b2 = e.b.Get())
      if (Collider* a2 = e.a.Get()) Deliver(*b2, *a2, e.enter);
  }
}

void PhysicsWorld::Deliver(Collider& self, Collider& other, bool enter) {
  std::vector<Ref<Component>> targets;
  // Works on a copy of the component list, since a callback may add or remove components. Each
  // target is checked just before its call, and delivery stops once the other collider is gone.
  for (const auto& c : self.Owner().Components()) targets.emplace_back(c.get());
  Ref<Collider> otherRef(&other);
  for (Ref<Component>& r : targets) {
    Component* c = r.Get();
    Collider* o = otherRef.Get();
    if (!o) return;
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (enter)
      c->OnTriggerEnter(*o);
    else
      c->OnTriggerExit(*o);
  }
}

uint32_t PhysicsWorld::NextStamp() {
  // Zero is what the reset writes into the bodies, so it is never handed out: after 4294967295 the
  // next stamp is 1.
  if (++_stamp == 0) {
    // Wrapped: forget every old stamp so none can match by accident.
    for (int i = 0; i < _world->getNumCollisionObjects(); ++i)
      if (ColliderBody* b = ColliderBody::Of(_world->getCollisionObjectArray()[i])) b->stamp = 0;
    _stamp = 1;
  }
  return _stamp;
}

float PhysicsWorld::SurfaceDistance(const ColliderBody& body, const Vec3& point) const {
  const btTransform& xf = body.object->getWorldTransform();
  if (body.shape->isConvex()) {
    btGjkEpaSolver2::sResults r;
    // A sphere of radius 0 stands for the point. The distance is negative inside the shape, which
    // the next line turns into 0.
    const btScalar d = btGjkEpaSolver2::SignedDistance(ToBt(point), 0, static_cast<const btConvexShape*>(body.shape.get()), xf, r);
    return std::max(0.0f, static_cast<float>(d));
  }
  btVector3 lo, hi;
  body.shape->getAabb(xf, lo, hi);
  // For a mesh this measures to its world bounds, so the result is never more than the distance to
  // the triangles. Bounds from 0 to 2 on every axis and point (5, 1, 1) give 3; a point inside
  // them gives 0.
  const Vec3 closest = glm::clamp(point, FromBt(lo), FromBt(hi));
  return Math::Distance(point, closest);
}

}  // namespace eng
