// Query cost of the physics layer against the same calls made directly on Bullet, in a level of
// 1,000 static boxes and 100 capsules. Each "Ours" benchmark has a "Bullet" twin on a bare
// btCollisionWorld holding the same shapes.
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace eng;

// Also the index of the first capsule in Raw::objects, where the boxes are added first. The grid
// in Level holds 40 x 25 = 1,000 of them.
constexpr int kBoxes = 1000;
constexpr int kCapsules = 100;
constexpr int kProbes = 1024;

// The direction is level and of unit length, so multiplying it by a number gives a distance in
// world units.
struct Probe {
  Vec3 origin;
  Vec3 direction;
};

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }

// The level: boxes on a 40 x 25 grid, 4 units apart, of varied sizes; capsules walk between them.
struct Level {
  std::vector<Vec3> boxPos, boxSize, capsulePos;
  std::vector<Probe> probes;
  Level() {
    // The fixed seed repeats the same level on each run with a given standard library, so timings
    // stay comparable. Both sides read their shapes and probes from this one Level.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < kBoxes; ++i) {
      // The remainder is the column and the quotient the row: box 85 is in column 5, row 2, at x =
      // 20, z = 8.
      boxPos.push_back({(i % 40) * 4.0f, 0.5f, (i / 40) * 4.0f});
      // Widths and depths stay between 0.5 and 2.5, so neighbours 4 apart keep a gap of at least
      // 1.5. Braces evaluate left to right, which fixes the order of the random draws.
      boxSize.push_back({0.5f + 2 * u(rng), 1 + u(rng), 0.5f + 2 * u(rng)});
    }
    for (int i = 0; i < kCapsules; ++i) capsulePos.push_back({2 + u(rng) * 150, 1, 2 + u(rng) * 94});
    for (int i = 0; i < kProbes; ++i) {
      const float a = u(rng) * 6.2831853f;
      // 156 and 96 are the centres of the last column (39 * 4) and last row (24 * 4), so rays
      // start within the grid.
      probes.push_back({{u(rng) * 156, 1, u(rng) * 96}, {std::cos(a), 0, std::sin(a)}});
    }
  }
};

const Level& L() {
  static Level level;
  return level;
}

// Our side: scene objects with colliders.
struct Ours {
  // The scene owns the colliders; these pointers are good only until the next engine Reset.
  std::vector<CapsuleCollider*> capsules;
  std::vector<BoxCollider*> boxes;
  Ours() {
    Engine::Instance().Reset();
    Scene& s = Engine::Instance().ActiveScene();
    for (int i = 0; i < kBoxes; ++i) {
      SceneObject& o = s.CreateObject("Box");
      o.GetTransform().SetPosition(L().boxPos[i]);
      auto& b = o.AddComponent<BoxCollider>();
      b.SetSize(L().boxSize[i]);
      boxes.push_back(&b);
    }
    for (int i = 0; i < kCapsules; ++i) {
      SceneObject& o = s.CreateObject("Capsule");
      o.GetTransform().SetPosition(L().capsulePos[i]);
      auto& c = o.AddComponent<CapsuleCollider>();
      c.SetRadius(0.4f);
      c.SetHeight(1.8f);
      o.AddComponent<RigidBody>().SetKinematic(true);
      capsules.push_back(&c);
    }
    // Pushes the positions set above to the physics world before the first query is timed.
    Physics::SyncTransforms();
    // End the scene before static objects go (registered after the first object exists, so that
    // it runs before the object table is destroyed), as the game does on exit.
    std::atexit([] { Engine::Instance().Reset(); });
  }
};

Ours& O() {
  static Ours ours;
  return ours;
}

// Bullet's side: the same shapes in a bare collision world.
struct Raw {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btCollisionObject* capsule0 = nullptr;
  btCollisionObject* box0 = nullptr;
  Raw() {
    // Bullet boxes take half extents, hence the 0.5: a side of 2 is passed as 1.
    for (int i = 0; i < kBoxes; ++i) Add(std::make_unique<btBoxShape>(Bt(L().boxSize[i] * 0.5f)), L().boxPos[i]);
    // Bullet's capsule height leaves out the round ends: 1.8 - 2 * 0.4 = 1.0 matches the colliders
    // in Ours.
    for (int i = 0; i < kCapsules; ++i) Add(std::make_unique<btCapsuleShape>(0.4f, 1.0f), L().capsulePos[i]);
    box0 = objects[0].get();
    capsule0 = objects[kBoxes].get();
  }
  void Add(std::unique_ptr<btCollisionShape> shape, const Vec3& at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    // The transform must be set before the object is added, since adding computes its broadphase
    // box from it.
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    world.addCollisionObject(o.get());
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  }
};

Raw& R() {
  static Raw raw;
  return raw;
}

void OursRaycast(benchmark::State& state) {
  // Builds the level before the loop starts, so that its cost stays out of the timing.
  O();
  size_t i = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const Probe& p = L().probes[i++ % kProbes];
    benchmark::DoNotOptimize(Physics::Raycast(p.origin, p.direction, hit, 20));
  }
}

void BulletRaycast(benchmark::State& state) {
  R();
  size_t i = 0;
  for (auto _ : state) {
    const Probe& p = L().probes[i++ % kProbes];
    const btVector3 from = Bt(p.origin), to = Bt(p.origin + p.direction * 20.0f);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Picks Bullet's GJK convex cast for rays against convex shapes instead of its default
    // sub-simplex cast.
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    R().world.rayTest(from, to, cb);
    benchmark::DoNotOptimize(cb.hasHit());
  }
}

void OursOverlapSphere(benchmark::State& state) {
  O();
  size_t i = 0;
  std::array<Collider*, 5> found;
  for (auto _ : state) {
    const Probe& p = L().probes[i++ % kProbes];
    benchmark::DoNotOptimize(Physics::OverlapSphere(p.origin, 2.5f, found));
  }
}

// Turns Bullet's stream of contact points into a list of up to five distinct objects, the same
// capacity as the array given to OverlapSphere.
struct RawOverlap final : btCollisionWorld::ContactResultCallback {
  std::array<const btCollisionObject*, 5> found{};
  int count = 0;
  const btCollisionObject* probe = nullptr;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // A positive distance is a gap between the surfaces; zero, just touching, still counts.
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the probe as either side of the pair, so the other one is the object found.
    const btCollisionObject* o = (w0->getCollisionObject() == probe ? w1 : w0)->getCollisionObject();
    // One object can yield several contact points, so a box touched at three points is still
    // counted once.
    for (int k = 0; k < count; ++k)
      if (found[k] == o) return 0;
    if (count < 5) found[count++] = o;
    return 0;
  }
};

void BulletOverlapSphere(benchmark::State& state) {
  R();
  size_t i = 0;
  btSphereShape sphere(2.5f);
  // The probe is never added to the world; contactTest takes it from outside, and only its
  // transform changes between iterations.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  for (auto _ : state) {
    const Probe& p = L().probes[i++ % kProbes];
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(p.origin)));
    RawOverlap cb;
    cb.probe = &probe;
    R().world.contactTest(&probe, cb);
    benchmark::DoNotOptimize(cb.count);
  }
}

void OursCapsuleCast(benchmark::State& state) {
  O();
  size_t i = 0;
  std::array<RaycastHit, 4> hits;
  for (auto _ : state) {
    const Probe& p = L().probes[i++ % kProbes];
    // The two points are the centres of the end spheres, 1.0 apart; with radius 0.4 this is the
    // same shape as the capsule in BulletCapsuleCast.
    benchmark::DoNotOptimize(Physics::CapsuleCast(p.origin + Vec3(0, -0.5f, 0), p.origin + Vec3(0, 0.5f, 0), 0.4f,
                                                  p.direction, hits, 3));
  }
}

struct RawSweep final : btCollisionWorld::ConvexResultCallback {
  std::array<const btCollisionObject*, 4> hit{};
  int count = 0;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    if (count < 4) hit[count++] = r.m_hitCollisionObject;
    // Returning the fraction unchanged keeps the sweep at full length, so objects behind a nearer
    // hit are reported too. Returning the hit's own fraction would narrow the search to the
    // closest.
    return m_closestHitFraction;
  }
};

void BulletCapsuleCast(benchmark::State& state) {
  R();
  size_t i = 0;
  btCapsuleShape capsule(0.4f, 1.0f);
  for (auto _ : state) {
    const Probe& p = L().probes[i++ % kProbes];
    RawSweep cb;
    const btTransform from(btQuaternion::getIdentity(), Bt(p.origin));
    const btTransform to(btQuaternion::getIdentity(), Bt(p.origin + p.direction * 3.0f));
    R().world.convexSweepTest(&capsule, from, to, cb);
    benchmark::DoNotOptimize(cb.count);
  }
}

void OursPenetration(benchmark::State& state) {
  O();
  const BoxCollider& box = *O().boxes[0];
  const CapsuleCollider& capsule = *O().capsules[0];
  // The capsule's axis stands 0.2 outside the box's side face; with a radius of 0.4 the two
  // overlap by 0.2 along x.
  const Vec3 at = L().boxPos[0] + Vec3(L().boxSize[0].x * 0.5f + 0.2f, 0, 0);
  Vec3 dir;
  float dist;
  for (auto _ : state)
    benchmark::DoNotOptimize(Physics::ComputePenetration(capsule, at, Quat(1, 0, 0, 0), box, L().boxPos[0],
                                                         Quat(1, 0, 0, 0), dir, dist));
}

struct RawDeepest final : btCollisionWorld::ContactResultCallback {
  float depth = 0;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Overlap is a negative distance, so the minimum is the deepest point: -0.05 and then -0.2
    // leave -0.2. Without contact depth stays 0.
    depth = std::min(depth, static_cast<float>(cp.getDistance()));
    return 0;
  }
};

void BulletPenetration(benchmark::State& state) {
  R();
  const Vec3 at = L().boxPos[0] + Vec3(L().boxSize[0].x * 0.5f + 0.2f, 0, 0);
  // Separate objects borrow the world's shapes, so posing them leaves the level as it was. The
  // pair test needs neither of them in the world.
  btCollisionObject a, b;
  a.setCollisionShape(R().capsule0->getCollisionShape());
  b.setCollisionShape(R().box0->getCollisionShape());
  for (auto _ : state) {
    a.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    b.setWorldTransform(R().box0->getWorldTransform());
    RawDeepest cb;
    R().world.contactPairTest(&a, &b, cb);
    benchmark::DoNotOptimize(cb.depth);
  }
}

// Moving every capsule a little and pushing the moves (what a physics step costs in transforms).
void OursMoveCapsules(benchmark::State& state) {
  O();
  float t = 0;
  for (auto _ : state) {
    // Time advances on each pass so that there are new positions to push. The sine is added to the
    // starting position, so a capsule stays within 1 unit of it and never drifts away.
    t += 0.01f;
    for (int i = 0; i < kCapsules; ++i)
      O().capsules[i]->GetTransform().SetPosition(L().capsulePos[i] + Vec3(std::sin(t + i), 0, 0));
    Physics::SyncTransforms();
  }
}

void BulletMoveCapsules(benchmark::State& state) {
  R();
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    for (int i = 0; i < kCapsules; ++i) {
      btCollisionObject* o = R().objects[kBoxes + i].get();
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(L().capsulePos[i] + Vec3(std::sin(t + i), 0, 0))));
      // Setting the transform leaves the broadphase box where it was; this refreshes it for the
      // one object moved.
      R().world.updateSingleAabb(o);
    }
  }
}

BENCHMARK(OursRaycast);
BENCHMARK(BulletRaycast);
BENCHMARK(OursOverlapSphere);
BENCHMARK(BulletOverlapSphere);
BENCHMARK(OursCapsuleCast);
BENCHMARK(BulletCapsuleCast);
BENCHMARK(OursPenetration);
BENCHMARK(BulletPenetration);
// The two move benchmarks are registered last because they leave the capsules displaced, and
// benchmarks run in order of registration. Placed earlier, they would change the level the queries
// see.
BENCHMARK(OursMoveCapsules);
BENCHMARK(BulletMoveCapsules);

}  // namespace
