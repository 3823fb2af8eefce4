// The query half of PhysicsWorld: rays, sweeps, overlaps and penetration.
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeRay.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// A sweep's shape must penetrate a collider by more than this at its start to count as an
// initial overlap; mere touching is a hit at distance 0 with the surface normal.
constexpr float kInitialOverlap = 1e-4f;
// Overlap queries count contact points up to this distance (touching).
constexpr float kOverlapTouch = 1e-4f;
// A sweep hit at a larger fraction cannot be an initial overlap (convex shapes).
constexpr float kClearStart = 1e-3f;
// Sweeps shorter than this only report initial overlaps.
constexpr float kMinSweep = 1e-5f;

struct Filter {
  LayerMask mask;
  bool triggers;
  ColliderBody* Pass(const btBroadphaseProxy* p) const {
    // The proxy's group is its body's layer bit: other layers go without touching the body.
    if (!(static_cast<LayerMask>(p->m_collisionFilterGroup) & mask)) return nullptr;
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    ColliderBody* b = ColliderBody::Of(o);
    if (!b) return nullptr;
    if (!triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return nullptr;
    return b;
  }
};

// Gives a unit direction and a capped length, so direction (0,0,4) with an infinite distance
// becomes (0,0,1) and kMaxQueryDistance. A length of 0 passes: rays refuse it themselves, while a
// sweep uses it to test its start pose. On false the outputs are not set.
bool Usable(const Vec3& direction, float maxDistance, Vec3& unit, float& length) {
  if (!Math::IsFinite(direction) || std::isnan(maxDistance) || maxDistance < 0) return false;
  const float l = Math::Magnitude(direction);
  if (!(l > 1e-12f)) return false;
  unit = direction / l;
  length = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

}  // namespace

// --- rays ---------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask mask, bool triggers) {
  Vec3 d;
  float length;
  if (!Math::IsFinite(origin) || !Usable(direction, maxDistance, d, length) || length <= 0) return false;
  Sync();
  // Spheres, capsules and boxes are tested exactly as the broadphase offers them; Bullet's
  // narrowphase sees only the other shapes, and the nearer of the two answers wins.
  struct Closest final : btCollisionWorld::ClosestRayResultCallback {
    Filter f;
    btVector3 unit;
    btScalar length;
    mutable ColliderBody* exactBody = nullptr;
    mutable ShapeRayHit exact{0, btVector3(0, 0, 0)};
    Closest(const btVector3& a, const btVector3& b, const btVector3& u, btScalar l, Filter filter)
        : ClosestRayResultCallback(a, b), f(filter), unit(u), length(l) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
      ColliderBody* b = f.Pass(p);
      if (!b) return false;
      const btCollisionObject& o = *b->object;
      if (!HasExactRay(*o.getCollisionShape())) return true;
      ShapeRayHit h;
      const btScalar within = exactBody ? exact.distance : length;
      if (ExactRay(*o.getCollisionShape(), o.getWorldTransform(), m_rayFromWorld, unit, within, h) &&
          (!exactBody || h.distance < exact.distance)) {
        exactBody = b;
        exact = h;
      }
      return false;
    }
  };
  const btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
  Closest cb(from, to, ToBt(d), length, Filter{mask, triggers});
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  _world->rayTest(from, to, cb);
  const bool exactNearer = cb.exactBody && (!cb.hasHit() || cb.exact.distance < cb.m_closestHitFraction * length);
  if (!exactNearer && !cb.hasHit()) return false;
  if (hit) {
    if (exactNearer) {
      hit->distance = cb.exact.distance;
      hit->point = origin + d * hit->distance;
      hit->normal = Math::Normalized(FromBt(cb.exact.normal));
      hit->collider = cb.exactBody->collider;
    } else {
      hit->point = FromBt(cb.m_hitPointWorld);
      hit->normal = Math::Normalized(FromBt(cb.m_hitNormalWorld));
      hit->distance = cb.m_closestHitFraction * length;
      hit->collider = ColliderBody::Of(cb.m_collisionObject)->collider;
    }
  }
  return true;
}

int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask mask, bool triggers) {
  Vec3 d;
  float length;
  if (results.empty() || !Math::IsFinite(origin) || !Usable(direction, maxDistance, d, length) || length <= 0) return 0;
  Sync();
  struct All final : btCollisionWorld::RayResultCallback {
    Filter f;
    PhysicsWorld* w;
    std::vector<Found>* found;
    uint32_t stamp;
    bool needsCollision(btBroadphaseProxy* p) const override { return f.Pass(p) != nullptr; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      ColliderBody* b = ColliderBody::Of(r.m_collisionObject);
      const Vec3 n = FromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      if (b->stamp == stamp) {
        Found& old = (*found)[b->stampIndex];
        if (r.m_hitFraction < old.distance) {
          old.distance = r.m_hitFraction;
          old.normal = n;
        }
      } else {
        b->stamp = stamp;
        b->stampIndex = static_cast<int>(found->size());
        found->push_back({b, static_cast<float>(r.m_hitFraction), Vec3(0), n, false});
      }
      m_collisionObject = r.m_collisionObject;  // marks the callback as having hits
      return m_closestHitFraction;               // keep going: every collider on the ray
    }
  };
  _found.clear();
  All cb;
  cb.f = Filter{mask, triggers};
  cb.w = this;
  cb.found = &_found;
  cb.stamp = NextStamp();
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  _world->rayTest(ToBt(origin), ToBt(origin + d * length), cb);
  SortByDistance(_found);
  const size_t n = std::min(_found.size(), results.size());
  for (size_t i = 0; i < n; ++i) {
    const Found& f = _found[i];
    results[i].distance = f.distance * length;
    results[i].point = origin + d * results[i].distance;
    results[i].normal = Math::Normalized(f.normal);
    results[i].collider = f.body->collider;
  }
  return static_cast<int>(n);
}

// --- sweeps -------------------------------------------------------------------------------

namespace {

// Deepest contact distance between a probe object and a world object (negative: penetrating).
struct DeepestContact final : btCollisionWorld::ContactResultCallback {
  // Starts far above any real distance, so a pair without contact points never counts as
  // penetrating.
  float deepest = 1e30f;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    deepest = std::min(deepest, static_cast<float>(cp.getDistance()));
    return 0;
  }
};

}  // namespace

// The probe must already carry the same shape and start pose as the other two arguments, since the
// mesh branch tests the probe alone.
bool PhysicsWorld::StartsInside(const btConvexShape& shape, const btTransform& from, const ColliderBody& b,
                                btCollisionObject& probe) {
  const btTransform& xf = b.object->getWorldTransform();
  if (b.shape->isConvex()) {
    // GJK on the shapes' cores: their distance minus both margins is the true gap. Cores that
    // overlap mean a penetration of at least the margins.
    const auto* other = static_cast<const btConvexShape*>(b.shape.get());
    btGjkEpaSolver2::sResults r;
    // GJK needs a search direction that is not zero, so shapes with the same centre start along x.
    const btVector3 guess = xf.getOrigin() - from.getOrigin();
    if (!btGjkEpaSolver2::Distance(&shape, from, other, xf, guess.fuzzyZero() ? btVector3(1, 0, 0) : guess, r))
      return r.status == btGjkEpaSolver2::sResults::Penetrating;
    // With margins of 0.04 each, cores 0.05 apart give 0.05 - 0.08 = -0.03, which is inside. Cores
    // 0.08 apart give 0, which is only touching.
    return r.distance - shape.getMargin() - other->getMargin() < -kInitialOverlap;
  }
  DeepestContact contact;
  _world->contactPairTest(&probe, b.object.get(), contact);
  return contact.deepest < -kInitialOverlap;
}

int PhysicsWorld::Sweep(const btConvexShape& shape, const Vec3& center, const Quat& rotation, const Vec3& direction,
                        std::span<RaycastHit> results, float maxDistance, LayerMask mask, bool triggers) {
  Vec3 d;
  float length;
  if (results.empty() || !Math::IsFinite(center) || !Usable(direction, maxDistance, d, length)) return 0;
  Sync();
  _found.clear();
  _candidates.clear();
  const uint32_t stamp = NextStamp();
  const btTransform from(ToBt(rotation), ToBt(center));
  const Filter filter{mask, triggers};

  // Every candidate the broadphase offers is remembered (for the initial-overlap pass); every
  // hit keeps the smallest fraction per collider.
  auto remember = [&](ColliderBody* b) {
    if (b->stamp == stamp) return;
    b->stamp = stamp;
    b->stampIndex = -1;
    _candidates.push_back(b);
  };
  if (length > kMinSweep) {
    struct AllHits final : btCollisionWorld::ConvexResultCallback {
      Filter f;
      decltype(remember)* keep;
      std::vector<Found>* found;
      bool needsCollision(btBroadphaseProxy* p) const override {
        ColliderBody* b = f.Pass(p);
        if (b) (*keep)(b);
        return b != nullptr;
      }
      btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderBody* b = ColliderBody::Of(r.m_hitCollisionObject);
        const Vec3 n = FromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        const float fraction = static_cast<float>(r.m_hitFraction);
        if (b->stampIndex >= 0) {
          Found& old = (*found)[b->stampIndex];
          if (fraction < old.distance) old = {b, fraction, FromBt(r.m_hitPointLocal), n, false};
        } else {
          b->stampIndex = static_cast<int>(found->size());
          found->push_back({b, fraction, FromBt(r.m_hitPointLocal), n, false});
        }
        return m_closestHitFraction;  // stays 1: the sweep goes on past this hit
      }
    };
    AllHits cb;
    cb.f = filter;
    cb.keep = &remember;
    cb.found = &_found;
    const btTransform to(ToBt(rotation), ToBt(center + d * length));
    _world->convexSweepTest(&shape, from, to, cb, 0);
  } else {
    struct Gather final : btBroadphaseAabbCallback {
      Filter f;
      decltype(remember)* keep;
      bool process(const btBroadphaseProxy* p) override {
        if (ColliderBody* b = f.Pass(p)) (*keep)(b);
        return true;
      }
    };
    Gather g;
    g.f = filter;
    g.keep = &remember;
    btVector3 lo, hi;
    shape.getAabb(from, lo, hi);
    _world->getBroadphase()->aabbTest(lo, hi, g);
  }

  // Initial overlaps: exact test against candidates whose bounds meet the shape at its start.
  btVector3 lo, hi;
  shape.getAabb(from, lo, hi);
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
  probe.setWorldTransform(from);
  for (ColliderBody* b : _candidates) {
    // A convex cast that starts inside a convex shape reports it at fraction 0 or not at all, so
    // a later hit on a convex collider rules an initial overlap out without the exact test.
    if (b->stampIndex >= 0 && _found[b->stampIndex].distance > kClearStart && b->shape->isConvex()) continue;
    const btBroadphaseProxy* p = b->object->getBroadphaseHandle();
    if (!TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) continue;
    if (!StartsInside(shape, from, *b, probe)) continue;
    const Found initial{b, 0.0f, Vec3(0), -d, true};
    if (b->stampIndex >= 0) {
      _found[b->stampIndex] = initial;
    } else {
      b->stampIndex = static_cast<int>(_found.size());
      _found.push_back(initial);
    }
  }

  std::sort(_found.begin(), _found.end(), [](const Found& x, const Found& y) {
    if (x.initial != y.initial) return x.initial;
    return x.distance != y.distance ? x.distance < y.distance : x.body->serial < y.body->serial;
  });
  const size_t n = std::min(_found.size(), results.size());
  for (size_t i = 0; i < n; ++i) {
    const Found& f = _found[i];
    results[i].distance = f.initial ? 0.0f : f.distance * length;
    results[i].point = f.point;
    results[i].normal = f.initial ? f.normal : Math::Normalized(f.normal);
    results[i].collider = f.body->collider;
  }
  return static_cast<int>(n);
}

// --- overlaps -----------------------------------------------------------------------------

namespace {

// Nearer than this to the inner box counts as inside it.
constexpr btScalar kClearOfInnerBox = 1e-3f;

// A sphere's contact with a sphere, or with a box whose inner box (the box less its margin) the
// centre is outside, worked out exactly as Bullet finds it, without its per-pair dispatch and
// contact manifold. `point` is on the other shape; `depth` is negative when they penetrate.
// False where Bullet's pair test must decide: other shapes, and a centre inside the inner box,
// where Bullet's iterative penetration search can settle on another face than the nearest.
bool ExactSphereContact(const btVector3& center, btScalar radius, const btCollisionObject& other, btVector3& point,
                        btScalar& depth) {
  const btTransform& xf = other.getWorldTransform();
  switch (other.getCollisionShape()->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape*>(other.getCollisionShape())->getRadius();
      const btVector3 diff = center - xf.getOrigin();
      const btScalar len = diff.length();
      // Bullet's sphere pair counts no contact at all beyond touching, not even within the tolerance.
      depth = len > radius + r ? BT_LARGE_FLOAT : len - (radius + r);
      point = xf.getOrigin() + r * (len > SIMD_EPSILON ? diff / len : btVector3(1, 0, 0));
      return true;
    }
    case BOX_SHAPE_PROXYTYPE: {
      // The box is its inner box grown by a sphere of the margin: the nearest point of the inner
      // box, pushed out by the margin.
      const auto* box = static_cast<const btBoxShape*>(other.getCollisionShape());
      const btVector3& half = box->getHalfExtentsWithoutMargin();
      const btVector3 local = xf.invXform(center);
      btVector3 closest = local;
      for (int i = 0; i < 3; ++i) closest[i] = btMax(-half[i], btMin(half[i], closest[i]));
      const btVector3 out = local - closest;
      const btScalar distance = out.length();
      if (distance < kClearOfInnerBox) return false;
      depth = distance - (radius + box->getMargin());
      point = xf(closest + out * (box->getMargin() / distance));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

int PhysicsWorld::Overlap(btConvexShape& shape, const Vec3& center, const Quat& rotation, std::span<Collider*> results,
                          LayerMask mask, bool triggers) {
  if (results.empty() || !Math::IsFinite(center)) return 0;
  Sync();
  _found.clear();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(center)));
  const uint32_t stamp = NextStamp();
  // Every contact keeps its collider's nearest point to the centre.
  auto touch = [&](ColliderBody* b, const Vec3& point) {
    const float dist = Math::Distance(point, center);
    if (b->stamp == stamp) {
      Found& old = _found[b->stampIndex];
      old.distance = std::min(old.distance, dist);
    } else {
      b->stamp = stamp;
      b->stampIndex = static_cast<int>(_found.size());
      _found.push_back({b, dist, point, Vec3(0), false});
    }
  };
  struct Touching final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    decltype(touch)* keep;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      if (cp.getDistance() > kOverlapTouch) return 0;
      const bool probeIsA = w0->getCollisionObject() == probe;
      (*keep)(ColliderBody::Of((probeIsA ? w1 : w0)->getCollisionObject()),
              FromBt(probeIsA ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA()));
      return 0;
    }
  };
  Touching touching;
  touching.probe = &probe;
  touching.keep = &touch;
  const Filter filter{mask, triggers};
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    // The broadphase's candidates in its own order, as Bullet's contact test visits them.
    _candidates.clear();
    struct Gather final : btBroadphaseAabbCallback {
      Filter f;
      std::vector<ColliderBody*>* out;
      bool process(const btBroadphaseProxy* p) override {
        if (ColliderBody* b = f.Pass(p)) out->push_back(b);
        return true;
      }
    };
    Gather gather;
    gather.f = filter;
    gather.out = &_candidates;
    btVector3 lo, hi;
    shape.getAabb(probe.getWorldTransform(), lo, hi);
    _world->getBroadphase()->aabbTest(lo, hi, gather);
    const btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
    for (ColliderBody* b : _candidates) {
      btVector3 point;
      btScalar depth;
      if (!ExactSphereContact(ToBt(center), radius, *b->object, point, depth))
        _world->contactPairTest(&probe, b->object.get(), touching);
      else if (depth <= kOverlapTouch)
        touch(b, FromBt(point));
    }
  } else {
    struct Filtered final : btCollisionWorld::ContactResultCallback {
      Filter f;
      Touching* touching;
      bool needsCollision(btBroadphaseProxy* p) const override { return f.Pass(p) != nullptr; }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int p0, int i0,
                               const btCollisionObjectWrapper* w1, int p1, int i1) override {
        return touching->addSingleResult(cp, w0, p0, i0, w1, p1, i1);
      }
    };
    Filtered cb;
    cb.f = filter;
    cb.touching = &touching;
    _world->contactTest(&probe, cb);
  }
  SortByDistance(_found);
  const size_t n = std::min(_found.size(), results.size());
  for (size_t i = 0; i < n; ++i) results[i] = _found[i].body->collider;
  return static_cast<int>(n);
}

void PhysicsWorld::SortByDistance(std::vector<Found>& found) {
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
    return x.distance != y.distance ? x.distance < y.distance : x.body->serial < y.body->serial;
  });
}

// --- penetration --------------------------------------------------------------------------

bool PhysicsWorld::Penetration(const Collider& a, const Vec3& positionA, const Quat& rotationA, const Collider& b,
                               const Vec3& positionB, const Quat& rotationB, Vec3& direction, float& distance) {
  // Cleared first, so that every false return leaves a zero direction and distance.
  direction = Vec3(0);
  distance = 0;
  if (&a == &b || !Math::IsFinite(positionA) || !Math::IsFinite(positionB)) return false;
  // Must come before Body() is read: a changed scale makes Sync rebuild the shape, and a failed
  // rebuild deletes the entry.
  Sync();
  // Colliders out of the world get a shape built for the moment.
  ColliderBody tempA, tempB;
  // An entry in the world lends only its shape, centre and scale; the pose comes from the
  // arguments. For a collider without one, temp owns the shape until the function returns. Null
  // means that no shape could be built, and nothing is logged.
  auto prepare = [](const Collider& c, ColliderBody& temp) -> const ColliderBody* {
    if (c.Body()) return c.Body();
    std::string problem;
    temp.collider = const_cast<Collider*>(&c);
    temp.scale = glm::abs(c.GetTransform().LossyScale());
    temp.shape = c.BuildShape(c.GetTransform().LossyScale(), problem);
    return temp.shape ? &temp : nullptr;
  };
  const ColliderBody* ba = prepare(a, tempA);
  const ColliderBody* bb = prepare(b, tempB);
  if (!ba || !bb) return false;
  // Temporary objects at the requested poses, so neither the bodies in the world nor their
  // Transforms move. Declared after tempA and tempB, they are destroyed before the shapes they
  // use.
  btCollisionObject oa, ob;
  oa.setCollisionShape(ba->shape.get());
  oa.setWorldTransform(ShapeTransform(*ba, positionA, glm::normalize(rotationA)));
  ob.setCollisionShape(bb->shape.get());
  ob.setWorldTransform(ShapeTransform(*bb, positionB, glm::normalize(rotationB)));
  struct Deepest final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* a;
    float depth = 0;
    btVector3 push{0, 0, 0};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      const float d = static_cast<float>(cp.getDistance());
      // Keeps the deepest point: distances -0.02, -0.05 and -0.03 end with depth 0.05. As depth
      // starts at 0, separated points are ignored.
      if (d < -depth) {
        depth = -d;
        // The normal points from the second object of the pair to the first: moving the first
        // along it separates them.
        push = w0->getCollisionObject() == a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      }
      return 0;
    }
  };
  Deepest cb;
  cb.a = &oa;
  // Tests exactly this pair, with no layer or trigger filter.
  _world->contactPairTest(&oa, &ob, cb);
  // Touching, or penetrating by no more than kInitialOverlap, counts as no penetration. A push of
  // nearly zero length could not be normalized.
  if (cb.depth <= kInitialOverlap || cb.push.length2() < 1e-12f) return false;
  // Moving collider a by distance along this direction takes it out at the deepest contact.
  direction = Math::Normalized(FromBt(cb.push));
  distance = cb.depth;
  return true;
}

}  // namespace eng
