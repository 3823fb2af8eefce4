// The sphere overlap meets spheres and boxes itself; its answers must be Bullet's own, in the
// same order, down to the contact distances that order them.
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace eng::test {
namespace {

struct Touch {
  Collider* collider;
  float distance;  // of the contact point from the sphere's centre
  uint64_t serial;
};

// What Bullet's contact test of the whole world reports for the sphere: each collider touched,
// at its nearest contact point, nearest first and ties by creation.
std::vector<Touch> BulletOverlap(const Vec3& center, float radius) {
  btSphereShape shape(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  struct Collect final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    Vec3 center;
    std::vector<Touch> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      if (cp.getDistance() > 1e-4f) return 0;
      const bool probeIsA = w0->getCollisionObject() == probe;
      const ColliderBody* b = ColliderBody::Of((probeIsA ? w1 : w0)->getCollisionObject());
      const float d = Math::Distance(FromBt(probeIsA ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA()), center);
      auto it = std::find_if(found.begin(), found.end(), [&](const Touch& t) { return t.collider == b->collider; });
      if (it == found.end())
        found.push_back({b->collider, d, b->serial});
      else
        it->distance = std::min(it->distance, d);
      return 0;
    }
  } cb;
  cb.probe = &probe;
  cb.center = center;
  PhysicsWorld::Instance().World().contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](const Touch& a, const Touch& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
  });
  return cb.found;
}

TEST_F(PhysicsTest, SphereOverlapsAgreeWithBulletOnSpheresBoxesAndCapsules) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0, 1);
  auto in = [&](float lo, float hi) { return lo + (hi - lo) * u(rng); };
  // A crowd of shapes in a small room: turned and scaled boxes (small ones with a cut margin),
  // spheres and capsules, so that most queries meet several at once.
  std::vector<Collider*> shapes;
  for (int i = 0; i < 45; ++i) {
    const Vec3 at{in(-4, 4), in(-1, 1), in(-4, 4)};
    switch (i % 3) {
      case 0: shapes.push_back(&Sphere("S", at, in(0.1f, 1.2f))); break;
      case 1: shapes.push_back(&Capsule("C", at, in(0.2f, 0.6f), in(1.2f, 2.5f))); break;
      default: {
        BoxCollider& box = Box("B", at, {in(0.05f, 3), in(0.05f, 3), in(0.05f, 3)}, 0, {in(0, 360), in(0, 360), in(0, 360)});
        box.GetTransform().SetLocalScale({in(0.5f, 2), in(0.5f, 2), in(0.5f, 2)});
        shapes.push_back(&box);
      }
    }
  }
  Physics::SyncTransforms();
  int touches = 0, centreInside = 0;
  std::array<Collider*, 64> found;
  for (int q = 0; q < 600; ++q) {
    SCOPED_TRACE(testing::Message() << "query " << q);
    // Every fourth query starts at a shape's centre, so that the sphere's centre lies inside it.
    const bool atShape = q % 4 == 0;
    const Vec3 center = atShape ? shapes[q / 4 % shapes.size()]->GetTransform().Position() + Vec3(in(-0.01f, 0.01f))
                                : Vec3{in(-5, 5), in(-2, 2), in(-5, 5)};
    float radius = in(0.05f, 2.5f);
    if (q % 8 == 1) {
      // Just clear of a sphere, by less than the touching tolerance.
      const auto& s = static_cast<const SphereCollider&>(*shapes[q / 8 % 15 * 3]);
      const Vec3 c = s.GetTransform().Position() + Math::Normalized({in(-1, 1), in(-1, 1), in(-1, 1)}) * (s.Radius() + radius + 5e-5f);
      const std::vector<Touch> near = BulletOverlap(c, radius);
      std::array<Collider*, 64> got;
      const int m = Physics::OverlapSphere(c, radius, got);
      ASSERT_EQ(m, static_cast<int>(near.size())) << "grazing a sphere";
    }
    const std::vector<Touch> expected = BulletOverlap(center, radius);
    const int n = Physics::OverlapSphere(center, radius, found);
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    for (int i = 0; i < n; ++i) EXPECT_EQ(found[i], expected[i].collider) << "result " << i;
    // A short buffer keeps the nearest ones.
    std::array<Collider*, 2> two;
    const int kept = Physics::OverlapSphere(center, radius, two);
    ASSERT_EQ(kept, std::min(n, 2));
    for (int i = 0; i < kept; ++i) EXPECT_EQ(two[i], expected[i].collider);
    touches += n;
    centreInside += atShape && n > 0;
  }
  EXPECT_GT(touches, 1000);
  EXPECT_GT(centreInside, 100);
}

}  // namespace
}  // namespace eng::test
