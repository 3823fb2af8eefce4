// The closest ray tests spheres, capsules and boxes itself; its answers must be Bullet's own.
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <glm/gtx/component_wise.hpp>

#include <random>

namespace eng::test {
namespace {

// Bullet's closest hit on one collider, as the world's ray test made it before.
bool BulletRay(const Collider& c, const Vec3& from, const Vec3& to, float& fraction, Vec3& normal) {
  const btCollisionObject& o = *c.Body()->object;
  btCollisionWorld::ClosestRayResultCallback cb(ToBt(from), ToBt(to));
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), ToBt(from)),
                                  btTransform(btQuaternion::getIdentity(), ToBt(to)), const_cast<btCollisionObject*>(&o),
                                  o.getCollisionShape(), o.getWorldTransform(), cb);
  fraction = cb.m_closestHitFraction;
  normal = Math::Normalized(FromBt(cb.m_hitNormalWorld));
  return cb.hasHit();
}

TEST_F(PhysicsTest, ExactRaysAgreeWithBulletOnSpheresCapsulesAndBoxes) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0, 1);
  auto unit = [&] { return Math::Normalized(Vec3(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f) + Vec3(1e-4f)); };
  constexpr float kLength = 12;
  int hits = 0, edges = 0;
  for (int shape = 0; shape < 60; ++shape) {
    Collider* c = nullptr;
    const Vec3 at{u(rng) * 4 - 2, u(rng) * 4 - 2, u(rng) * 4 - 2};
    const int kind = shape % 3;
    float reach = 0;  // a radius that holds the whole shape
    float core = 0;    // radius of a ball inside the shape that rays aim at
    if (kind == 0) {
      const float r = 0.2f + u(rng) * 1.5f;
      c = &Sphere("S", at, r);
      reach = r;
      core = r * 0.5f;
    } else if (kind == 1) {
      const float r = 0.2f + u(rng), h = 2 * r + u(rng) * 2;
      CapsuleCollider& cap = Capsule("C", at, r, h);
      cap.SetAxis(static_cast<CapsuleCollider::Axis>(shape % 3));
      c = &cap;
      reach = h / 2;
      core = r * 0.5f;
    } else {
      // Small boxes too, whose margin is cut to a tenth of their smallest half extent.
      const Vec3 size{0.06f + u(rng) * 3, 0.06f + u(rng) * 3, 0.06f + u(rng) * 3};
      c = &Box("B", at, size, 0, {u(rng) * 360, u(rng) * 360, u(rng) * 360});
      reach = Math::Magnitude(size) / 2;
      core = glm::min(glm::min(size.x, size.y), size.z) * 0.45f;
    }
    Physics::SyncTransforms();
    for (int ray = 0; ray < 40; ++ray) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << " ray " << ray);
      // Aimed inside the shape (a hit, grazing none), or from inside it: no hit, while Bullet
      // answers either no hit or one at distance 0 there, so only ours is checked.
      const bool inside = ray % 8 == 0;
      const Vec3 target = c->GetTransform().Position() + unit() * (core * u(rng));
      const Vec3 from = inside ? target : target - unit() * (reach + 0.5f + u(rng) * 5);
      const Vec3 dir = inside ? unit() : Math::Normalized(target - from);
      RaycastHit ours;
      const bool oursHit = Physics::Raycast(from, dir, ours, kLength);
      float fraction = 0;
      Vec3 normal{0};
      ASSERT_EQ(oursHit, !inside);
      if (inside) continue;
      ASSERT_TRUE(BulletRay(*c, from, from + dir * kLength, fraction, normal));
      ++hits;
      EXPECT_EQ(ours.collider, c);
      // Bullet's answers come from an iterative search and stray by millimetres at rounded edges;
      // ours are checked against the surface itself below.
      EXPECT_NEAR(ours.distance, fraction * kLength, 5e-3f);
      EXPECT_GT(glm::dot(ours.normal, normal), 0.98f);
      EXPECT_NEAR(glm::dot(ours.point - from, dir), ours.distance, 1e-4f);
      if (kind != 2) continue;
      // On a box the hit lies on its surface rounded by the margin, and the normal is that surface's.
      const auto& box = static_cast<const btBoxShape&>(*c->Body()->shape);
      const float m = box.getMargin();
      const Vec3 inner = FromBt(box.getHalfExtentsWithMargin()) - Vec3(m);
      const Quat toLocal = glm::inverse(c->GetTransform().Rotation());
      const Vec3 p = toLocal * (ours.point - c->GetTransform().Position());
      const Vec3 q = glm::abs(p) - inner;
      EXPECT_NEAR(Math::Magnitude(glm::max(q, Vec3(0))) + std::min(glm::compMax(q), 0.f) - m, 0, 1e-4f);
      const Vec3 local = toLocal * ours.normal;
      const Vec3 outward = glm::compMax(q) > 0 ? Math::Normalized(glm::max(q, Vec3(0)) * glm::sign(p)) : local;
      EXPECT_GT(glm::dot(local, outward), 0.9999f);
      if (glm::compMax(glm::abs(local)) < 0.999f) ++edges;
    }
    Engine::Instance().DestroyImmediate(c->Owner());
  }
  EXPECT_GT(hits, 1500);
  EXPECT_GT(edges, 0) << "some rays meet a box's rounded edges";
}

}  // namespace
}  // namespace eng::test
