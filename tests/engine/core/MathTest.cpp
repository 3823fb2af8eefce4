/*
 * Checks angle and rotation conventions, curves, random streams and scene transforms against
 * worked values and seeded random poses. The first tests call the helpers directly, while the
 * transform tests build objects in the scene of the engine fixture. Those rest on lazy world
 * poses: a write leaves descendants stale and a read brings them up to date, so the order of reads
 * and writes within a test is part of what it checks. Chain supplies the random hierarchies for
 * the last two tests.
 */
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace eng {
namespace {

// Compares each axis by itself with an absolute tolerance, so a failure names the axis that is
// off.
void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Math, YawConventionTakesRightToMinusForward) {
  // Right is +x and Forward is +z. A yaw of 90 carries +z to +x and +x to -z, and a positive pitch
  // tips Forward down towards -y.
  ExpectNear(Math::Euler(0, 90, 0) * Math::Right, {0, 0, -1});
  ExpectNear(Math::Euler(0, 90, 0) * Math::Forward, {1, 0, 0});
  ExpectNear(Math::Euler(90, 0, 0) * Math::Forward, {0, -1, 0});
}

TEST(Math, EulerAppliesZThenXThenY) {
  // A quaternion product acts on a vector from right to left, so the 10 degrees about z come
  // first, then 20 about x, then 30 about y. Euler takes the same angles in x, y, z order.
  const Quat composed = Math::AngleAxis(30, Math::Up) * Math::AngleAxis(20, Math::Right) * Math::AngleAxis(10, Math::Forward);
  const Quat euler = Math::Euler(20, 30, 10);
  // A quaternion and its negative are the same rotation, so the dot product may be near 1 or -1.
  EXPECT_NEAR(std::fabs(glm::dot(composed, euler)), 1.f, 1e-5f);
  const Vec3 back = Math::ToEuler(euler);
  ExpectNear(back, {20, 30, 10});
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
  ExpectNear(Math::LookRotation({1, 0, 0}) * Math::Forward, {1, 0, 0});
  // The direction needn't have unit length; a zero direction, tested last, leaves Forward
  // unturned.
  ExpectNear(Math::LookRotation({0, 0, -2}) * Math::Forward, {0, 0, -1});
  ExpectNear(Math::LookRotation({0, 1, 0}) * Math::Forward, {0, 1, 0});  // parallel to up
  ExpectNear(Math::LookRotation({0, 0, 0}) * Math::Forward, {0, 0, 1});
}

TEST(Math, AnglesGoTheShorterWay) {
  // Whole turns are taken off the raw difference: 10 to 350 is 340 - 360 = -20, and -720 to 30 is
  // 750 - 720 = 30. Exactly half a turn stays +180.
  struct Case { float a, b, delta; } cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 190, -170}, {-720, 30, 30}};
  for (const auto& c : cases) EXPECT_NEAR(Math::DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " -> " << c.b;
  // Starts at 350 and adds half of the 20 degree delta; the result is 360 and isn't wrapped to 0.
  EXPECT_NEAR(Math::LerpAngle(350, 10, 0.5f), 360.f, 1e-4f);
  EXPECT_NEAR(Math::SignedAngle({0, 0, 1}, {1, 0, 0}, Math::Up), 90.f, 1e-3f);
  EXPECT_NEAR(Math::SignedAngle({0, 0, 1}, {-1, 0, 0}, Math::Up), -90.f, 1e-3f);
}

TEST(Curve, HermiteBetweenKeysAndClampedEnds) {
  const Curve linear = Curve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(linear.Evaluate(1), 2);
  EXPECT_FLOAT_EQ(linear.Evaluate(-5), 0);
  EXPECT_FLOAT_EQ(linear.Evaluate(9), 4);
  // Both slopes are zero, so the curve eases in and out: at 0.25 it gives 1 + 2 * 0.15625 =
  // 1.3125, below the 1.5 of a straight line.
  const Curve flat({{0, 1, 0, 0}, {1, 3, 0, 0}});
  EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 2);  // smooth step through the midpoint
  EXPECT_LT(flat.Evaluate(0.25f), 1.5f);
  EXPECT_FLOAT_EQ(Curve().Evaluate(3), 0);
}

TEST(Random, RangesHonourTheirEnds) {
  Random::Seed(7);
  bool sawLow = false;
  for (int i = 0; i < 20000; ++i) {
    // The integer range leaves out its upper end, so 0, 1 and 2 can come up but 3 can't. The float
    // range with equal ends must return that value exactly.
    const int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawLow |= v == 0;
    const float f = Random::Range(2.f, 2.f);
    ASSERT_EQ(f, 2.f);
    const float u = Random::Value();
    ASSERT_GE(u, 0.f);
    ASSERT_LE(u, 1.f);
  }
  EXPECT_TRUE(sawLow);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // An empty or reversed integer range yields its first argument.
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, SeedMakesTheSequenceRepeatAndCosmeticStreamIsSeparate) {
  Random::Seed(42);
  const float a = Random::Value();
  Random::Seed(42);
  Random::Cosmetic().Value();  // visuals must not disturb the game stream
  EXPECT_EQ(Random::Value(), a);
}

using TransformTest = test::EngineTest;

TEST_F(TransformTest, WorldPoseFollowsTheParentAndSurvivesReparenting) {
  SceneObject& parent = scene().CreateObject("parent");
  SceneObject& child = scene().CreateObject("child", &parent.GetTransform());
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetRotation(Math::Euler(0, 90, 0));
  child.GetTransform().SetLocalPosition({1, 0, 0});
  // The parent's yaw turns the local offset (1, 0, 0) into (0, 0, -1), which is then added to (10,
  // 0, 0).
  ExpectNear(child.GetTransform().Position(), {10, 0, -1});
  ExpectNear(child.GetTransform().InverseTransformPoint({10, 0, -1}), {0, 0, 0});
  // Detaching keeps the world position by rewriting the local one, and makes the child a second
  // root.
  child.GetTransform().SetParent(nullptr);
  ExpectNear(child.GetTransform().Position(), {10, 0, -1});
  EXPECT_EQ(scene().Roots().size(), 2u);
}

TEST_F(TransformTest, FindSearchesDescendantsByNameAndListenersHearOnce) {
  SceneObject& root = scene().CreateObject("root");
  SceneObject& a = scene().CreateObject("a", &root.GetTransform());
  SceneObject& hand = scene().CreateObject("Hand", &a.GetTransform());
  EXPECT_EQ(root.GetTransform().Find("Hand"), &hand.GetTransform());
  EXPECT_EQ(root.GetTransform().Find("missing"), nullptr);

  struct Counter : TransformListener {
    int n = 0;
    void OnTransformChanged(Transform&) override { ++n; }
  } counter;
  // Listeners hear only the change from clean to stale. Without this read the pose could be stale
  // already and the first move would go unheard; the read after the second move re-arms it in the
  // same way, which gives the count of 2.
  hand.GetTransform().Position();  // read: now clean
  hand.GetTransform().AddListener(&counter);
  root.GetTransform().SetPosition({1, 2, 3});
  root.GetTransform().SetPosition({4, 5, 6});  // still stale: not told again
  EXPECT_EQ(counter.n, 1);
  ExpectNear(hand.GetTransform().Position(), {4, 5, 6});
  root.GetTransform().SetPosition({0, 0, 0});
  EXPECT_EQ(counter.n, 2);
  // The counter is a local and dies before the scene does, so it must be taken off the list here.
  hand.GetTransform().RemoveListener(&counter);
}

// A chain of four transforms with random poses (non-uniform and negative scales included).
struct Chain {
  std::vector<Transform*> links;
  std::mt19937 rng;
  explicit Chain(Scene& scene, uint32_t seed) : rng(seed) {
    Transform* parent = nullptr;
    for (int i = 0; i < 4; ++i) {
      Transform& t = scene.CreateObject("link", parent).GetTransform();
      links.push_back(&t);
      parent = &t;
    }
    Pose();
  }
  float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  void Pose() {
    for (Transform* t : links) {
      t->SetLocalPosition({U(-3, 3), U(-3, 3), U(-3, 3)});
      t->SetLocalRotation(Math::Euler(U(-180, 180), U(-180, 180), U(-180, 180)));
      // Sizes stay at least 0.2 away from zero, so no matrix collapses; the negative y mirrors
      // each link.
      t->SetLocalScale({U(0.2f, 2), U(-2, -0.2f), U(0.2f, 2)});
    }
  }
};

TEST_F(TransformTest, WorldMatrixIsExactlyTheProductOfTranslationRotationAndScale) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    Chain chain(scene(), seed);
    Mat4 expected(1);
    for (const Transform* t : chain.links) {
      // Floating-point products depend on their grouping, so exact equality holds only if the
      // transform also forms translation * rotation * scale first and then multiplies it onto the
      // parent's matrix.
      expected = expected * (glm::translate(Mat4(1), t->LocalPosition()) * glm::mat4_cast(t->LocalRotation()) *
                             glm::scale(Mat4(1), t->LocalScale()));
      // Bit for bit: seeded runs must replay the same world whichever way the matrix is built.
      const Mat4& got = t->LocalToWorld();
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_EQ(got[c][r], expected[c][r]) << "seed " << seed << " column " << c << " row " << r;
    }
  }
}

TEST_F(TransformTest, BoundingSphereHoldsTheLocalSphereWhetherStaleOrNot) {
  const Vec3 center{0.5f, -0.25f, 1};
  const float radius = 0.75f;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    Chain chain(scene(), seed);
    Transform& leaf = *chain.links.back();
    // Nothing up to date; the upper half up to date; everything up to date.
    for (const Transform* clean : {static_cast<Transform*>(nullptr), chain.links[1], &leaf}) {
      chain.Pose();
      // Posing has made the whole chain stale; reading one link refreshes it and its ancestors, so
      // links[1] leaves the lower two stale.
      if (clean) clean->LocalToWorld();
      // Must come before the leaf's LocalToWorld below, which would bring the chain up to date and
      // hide the stale cases.
      const Sphere s = leaf.BoundingSphere(center, radius);
      const Mat4& m = leaf.LocalToWorld();
      for (int i = 0; i < 20; ++i) {
        // A random direction scaled to the radius lands on the local sphere's surface. Uneven
        // scales turn that surface into an ellipsoid, which the world sphere must still enclose.
        const Vec3 onSurface = center + Math::Normalized({chain.U(-1, 1), chain.U(-1, 1), chain.U(-1, 1)}) * radius;
        EXPECT_LE(Math::Distance(Vec3(m * Vec4(onSurface, 1)), s.center), s.radius * 1.0001f + 1e-4f)
            << "seed " << seed << (clean ? " partly up to date" : " all stale");
      }
    }
  }
}

}  // namespace
}  // namespace eng
