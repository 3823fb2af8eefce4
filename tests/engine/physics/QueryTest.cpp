#include "PhysicsFixture.h"

#include "engine/core/Log.h"

#include <array>
#include <cmath>

namespace eng::test {
namespace {

using Q = QueryTriggerInteraction;

// Writes `_size` the way the content binder does, through the declared fields.
struct SizeSetter {
  Vec3 size;
  void operator()(const char* name, Vec3& v) const {
    if (std::string_view(name) == "_size") v = size;
  }
  template <class T> void operator()(const char*, T&) const {}
};

TEST_F(PhysicsTest, RayHitsWallHeadOnAndAtSlants) {
  struct Case {
    const char* what;
    Vec3 wallEuler;   // the wall stands at z = 5, 1 thick
    Vec3 direction;
    float distance;
    Vec3 normal;
  };
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {"head-on", Vec3(0), Vec3(0, 0, 1), 4.5f, Vec3(0, 0, -1)},
      {"slanted ray", Vec3(0), Vec3(s, 0, s), 4.5f / s, Vec3(0, 0, -1)},
      // A wall turned 45 degrees about y: its near face passes through z = 5 - 0.5 / cos 45 on the axis.
      {"slanted wall", Vec3(0, 45, 0), Vec3(0, 0, 1), 5 - 0.5f / s, Vec3(-s, 0, -s)},
  };
  for (const Case& c : cases) {
    Engine::Instance().Reset();
    BoxCollider& wall = Box("Wall", {0, 0, 5}, {20, 4, 1}, 0, c.wallEuler);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), c.direction, hit)) << c.what;
    EXPECT_EQ(hit.collider, &wall) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    ExpectNear(hit.normal, c.normal);
    ExpectNear(hit.point, c.direction * c.distance);
    EXPECT_EQ(hit.GetTransform(), &wall.GetTransform());
  }
}

TEST_F(PhysicsTest, RayStartingInsideAColliderDoesNotHitIt) {
  BoxCollider& room = Box("Inside", Vec3(0), {2, 2, 2});
  Sphere("Ball", Vec3(0), 0.5f);
  BoxCollider& wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0), {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &wall);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  std::array<RaycastHit, 4> all;
  ASSERT_EQ(Physics::RaycastAll(Vec3(0), {0, 0, 1}, all), 1);
  EXPECT_EQ(all[0].collider, &wall);
  // From outside the same box is hit on its face.
  ASSERT_TRUE(Physics::Raycast({0, 0, -3}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &room);
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, DownwardQueriesFindFloorAndStepAndNothingOverAHole) {
  // Floor from x = -5 to -1 with its top at y = 0, a step on it (top at 0.3), and a hole for x > -1.
  BoxCollider& floor = Box("Floor", {-3, -0.5f, 0}, {4, 1, 4});
  BoxCollider& step = Box("Step", {-2, 0.15f, 0}, {1, 0.3f, 4});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-4, 1, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.collider, &floor);
  EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
  ExpectNear(hit.normal, {0, 1, 0});
  ASSERT_TRUE(Physics::Raycast({-2, 1, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.collider, &step);
  EXPECT_NEAR(hit.distance, 0.7f, 1e-3f);
  // A sphere of radius 0.25 dropped from y = 1 over the floor touches it after 0.75.
  ASSERT_TRUE(Physics::SphereCast({-4, 1, 0}, 0.25f, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.collider, &floor);
  EXPECT_NEAR(hit.distance, 0.75f, 2e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 2e-3f);
  ExpectNear(hit.normal, {0, 1, 0}, 2e-3f);
  // Over the hole nothing is within 10 units.
  EXPECT_FALSE(Physics::Raycast({2, 1, 0}, {0, -1, 0}, hit, 10));
  std::array<RaycastHit, 4> hits;
  EXPECT_EQ(Physics::SphereCast({2, 1, 0}, 0.25f, {0, -1, 0}, hits, 10), 0);
  // Too short a ray stops above the floor.
  EXPECT_FALSE(Physics::Raycast({-4, 1, 0}, {0, -1, 0}, 0.99f));
}

TEST_F(PhysicsTest, LayerMasksAndTriggerPolicyFilterEveryQuery) {
  BoxCollider& wall = Box("Wall", {0, 0, 5}, {4, 4, 1}, 10);
  BoxCollider& sensor = Box("Sensor", {0, 0, 3}, {4, 4, 1}, 0);
  sensor.SetIsTrigger(true);
  const LayerMask wallOnly = Layers::MaskOf(10);
  const LayerMask others = ~wallOnly;
  RaycastHit hit;
  std::array<RaycastHit, 4> hits;
  std::array<Collider*, 4> found;

  ASSERT_TRUE(Physics::Raycast(Vec3(0), {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, &sensor);  // triggers are found by default
  ASSERT_TRUE(Physics::Raycast(Vec3(0), {0, 0, 1}, hit, kInfinity, kAllLayers, Q::Ignore));
  EXPECT_EQ(hit.collider, &wall);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), {0, 0, 1}, hit, kInfinity, others, Q::Ignore));

  EXPECT_EQ(Physics::SphereCast(Vec3(0), 0.5f, {0, 0, 1}, hits, kInfinity, wallOnly), 1);
  EXPECT_EQ(hits[0].collider, &wall);
  EXPECT_EQ(Physics::CapsuleCast({0, -1, 0}, {0, 1, 0}, 0.5f, {0, 0, 1}, hits, kInfinity, others, Q::Ignore), 0);
  EXPECT_EQ(Physics::BoxCast(Vec3(0), Vec3(0.5f), {0, 0, 1}, hits, Quat(1, 0, 0, 0), kInfinity, others), 1);
  EXPECT_EQ(hits[0].collider, &sensor);

  EXPECT_EQ(Physics::OverlapSphere({0, 0, 4}, 1.5f, found), 2);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 4}, 1.5f, found, wallOnly), 1);
  EXPECT_EQ(found[0], &wall);
  EXPECT_EQ(Physics::OverlapBox({0, 0, 4}, Vec3(1.5f), found, Quat(1, 0, 0, 0), kAllLayers, Q::Ignore), 1);
  EXPECT_EQ(found[0], &wall);
  EXPECT_EQ(Physics::OverlapCapsule({0, -1, 4}, {0, 1, 4}, 1.5f, found, others, Q::Ignore), 0);

  // The layer is read live from the object.
  wall.Owner().SetLayer(3);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), {0, 0, 1}, kInfinity, wallOnly));
  EXPECT_TRUE(Physics::Raycast(Vec3(0), {0, 0, 1}, kInfinity, Layers::MaskOf(3)));
}

TEST_F(PhysicsTest, FullBuffersKeepTheNearestAndDropTheRest) {
  std::vector<SphereCollider*> balls;
  for (int i = 0; i < 7; ++i) {
    // Created far to near, so that creation order differs from distance order.
    balls.push_back(&Sphere("Ball", {0, 0, 20.0f - 2.0f * i}, 0.5f));
  }
  std::array<RaycastHit, 3> hits;
  ASSERT_EQ(Physics::RaycastAll(Vec3(0), {0, 0, 1}, hits), 3);
  EXPECT_EQ(hits[0].collider, balls[6]);
  EXPECT_EQ(hits[1].collider, balls[5]);
  EXPECT_EQ(hits[2].collider, balls[4]);
  EXPECT_NEAR(hits[0].distance, 7.5f, 1e-3f);
  EXPECT_LT(hits[1].distance, hits[2].distance);

  ASSERT_EQ(Physics::SphereCast(Vec3(0), 0.25f, {0, 0, 1}, hits), 3);
  EXPECT_EQ(hits[0].collider, balls[6]);
  EXPECT_NEAR(hits[0].distance, 7.25f, 2e-3f);
  EXPECT_EQ(hits[2].collider, balls[4]);

  std::array<Collider*, 5> found;
  ASSERT_EQ(Physics::OverlapSphere({0, 0, 8}, 30, found), 5);
  EXPECT_EQ(found[0], balls[6]);  // centre at z = 8, 0.5 from the query centre
  EXPECT_EQ(found[1], balls[5]);  // z = 10
  // Everything fits in a larger buffer.
  std::array<Collider*, 10> more;
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 8}, 30, more), 7);
}

TEST_F(PhysicsTest, CastsReportInitialOverlapsFirstAtDistanceZero) {
  BoxCollider& start = Box("Start", Vec3(0), {2, 2, 2});
  BoxCollider& wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
  const Vec3 dir(0, 0, 1);
  std::array<RaycastHit, 4> hits;
  struct Cast {
    const char* what;
    int (*run)(std::span<RaycastHit>);
    float wallDistance;
  };
  const Cast casts[] = {
      {"sphere", [](std::span<RaycastHit> h) { return Physics::SphereCast(Vec3(0), 0.5f, {0, 0, 1}, h); }, 4.0f},
      {"capsule",
       [](std::span<RaycastHit> h) { return Physics::CapsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, {0, 0, 1}, h); },
       4.0f},
      {"box", [](std::span<RaycastHit> h) { return Physics::BoxCast(Vec3(0), Vec3(0.5f), {0, 0, 1}, h); }, 4.0f},
  };
  for (const Cast& c : casts) {
    ASSERT_EQ(c.run(hits), 2) << c.what;
    EXPECT_EQ(hits[0].collider, &start) << c.what;
    EXPECT_EQ(hits[0].distance, 0.0f) << c.what;
    EXPECT_EQ(hits[0].point, Vec3(0)) << c.what;
    EXPECT_EQ(hits[0].normal, -dir) << c.what;
    EXPECT_EQ(hits[1].collider, &wall) << c.what;
    EXPECT_NEAR(hits[1].distance, c.wallDistance, 5e-3f) << c.what;
    ExpectNear(hits[1].normal, -dir, 5e-3f);
    EXPECT_NEAR(hits[1].point.z, 4.5f, 5e-3f) << c.what;
  }
  // A zero-length cast reports only what it starts in; a zero direction reports nothing.
  ASSERT_EQ(Physics::SphereCast(Vec3(0), 0.5f, dir, hits, 0), 1);
  EXPECT_EQ(hits[0].collider, &start);
  EXPECT_EQ(Physics::SphereCast(Vec3(0), 0.5f, Vec3(0), hits), 0);
  // Merely touching at the start is an ordinary hit at distance 0 with the surface normal.
  Engine::Instance().Reset();
  BoxCollider& side = Box("Side", {1.5f, 0, 0}, {1, 4, 4});
  ASSERT_EQ(Physics::SphereCast(Vec3(0), 1.0f, {1, 0, 0}, hits, 5), 1);
  EXPECT_EQ(hits[0].collider, &side);
  EXPECT_NEAR(hits[0].distance, 0.0f, 2e-3f);
  ExpectNear(hits[0].normal, {-1, 0, 0}, 2e-3f);
}

TEST_F(PhysicsTest, SweepsAlongASlantedWallGiveItsNormal) {
  const float s = std::sqrt(0.5f);
  BoxCollider& wall = Box("Wall", {0, 0, 5}, {20, 4, 1}, 0, {0, 45, 0});
  std::array<RaycastHit, 4> hits;
  ASSERT_EQ(Physics::CapsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, {0, 0, 1}, hits, 20), 1);
  EXPECT_EQ(hits[0].collider, &wall);
  ExpectNear(hits[0].normal, {-s, 0, -s}, 5e-3f);
  // The capsule's surface point nearest the wall travels until it meets the face.
  EXPECT_NEAR(hits[0].distance, 5 - 0.5f / s - 0.5f / s, 5e-3f);
}

TEST_F(PhysicsTest, PenetrationOfTwoSpheresPushesTheFirstAway) {
  SphereCollider& a = Sphere("A", Vec3(0), 1);
  SphereCollider& b = Sphere("B", {10, 0, 0}, 1);
  Vec3 dir;
  float dist = 0;
  // Poses are given, not taken from the objects.
  ASSERT_TRUE(Physics::ComputePenetration(a, Vec3(0), Quat(1, 0, 0, 0), b, {1.5f, 0, 0}, Quat(1, 0, 0, 0), dir, dist));
  ExpectNear(dir, {-1, 0, 0});
  EXPECT_NEAR(dist, 0.5f, 1e-3f);
  ASSERT_TRUE(Physics::ComputePenetration(b, {1.5f, 0, 0}, Quat(1, 0, 0, 0), a, Vec3(0), Quat(1, 0, 0, 0), dir, dist));
  ExpectNear(dir, {1, 0, 0});
  EXPECT_NEAR(dist, 0.5f, 1e-3f);
  EXPECT_FALSE(Physics::ComputePenetration(a, Vec3(0), Quat(1, 0, 0, 0), b, {2.5f, 0, 0}, Quat(1, 0, 0, 0), dir, dist));
  EXPECT_EQ(dist, 0.0f);
}

TEST_F(PhysicsTest, PenetrationOfACapsuleIntoAWallIsHorizontal) {
  CapsuleCollider& body = Capsule("Body", {10, 0, 0}, 0.5f, 2);
  BoxCollider& wall = Box("Wall", {0, 0, 0}, {1, 4, 4});
  Vec3 dir;
  float dist = 0;
  // The capsule's axis at x = 0.8: its surface reaches 0.3 past the wall's face at x = 0.5.
  ASSERT_TRUE(Physics::ComputePenetration(body, {0.8f, 0, 0}, Quat(1, 0, 0, 0), wall, wall.GetTransform().Position(),
                                          wall.GetTransform().Rotation(), dir, dist));
  ExpectNear(dir, {1, 0, 0}, 1e-2f);
  EXPECT_NEAR(dist, 0.2f, 1e-2f);
  // The collider's centre offset applies on top of the given pose.
  body.SetCenter({-0.3f, 0, 0});
  ASSERT_TRUE(Physics::ComputePenetration(body, {0.8f, 0, 0}, Quat(1, 0, 0, 0), wall, Vec3(0), Quat(1, 0, 0, 0), dir, dist));
  EXPECT_NEAR(dist, 0.5f, 1e-2f);
  body.SetCenter({0.3f, 0, 0});
  EXPECT_FALSE(Physics::ComputePenetration(body, {0.8f, 0, 0}, Quat(1, 0, 0, 0), wall, Vec3(0), Quat(1, 0, 0, 0), dir, dist));
}

TEST_F(PhysicsTest, MovedObjectsAreFoundAtTheirNewPlace) {
  BoxCollider& crate = Box("Crate", {0, 0, 5}, Vec3(1));
  ASSERT_TRUE(Physics::Raycast(Vec3(0), {0, 0, 1}));
  crate.GetTransform().SetPosition({10, 0, 5});
  EXPECT_FALSE(Physics::Raycast(Vec3(0), {0, 0, 1}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // A child follows its parent; scaling the parent resizes the child's shape.
  SceneObject& parent = scene().CreateObject("Parent");
  SceneObject& child = scene().CreateObject("Child", &parent.GetTransform());
  child.GetTransform().SetLocalPosition({0, 0, 5});
  child.AddComponent<BoxCollider>();
  parent.GetTransform().SetPosition({-10, 0, 0});
  ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.GetTransform(), &child.GetTransform());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  parent.GetTransform().SetLocalScale(Vec3(2));
  ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);  // child now at z = 10, 2 deep
  // The same move read twice in a row needs no further push.
  parent.GetTransform().SetPosition({-20, 0, 0});
  parent.GetTransform().SetPosition({-30, 0, 0});
  EXPECT_FALSE(Physics::Raycast({-20, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(Physics::Raycast({-30, 0, 0}, {0, 0, 1}));
}

// A caller keeps a query's answer while the count of its layers stays: every change that could
// alter the answer must move it, and changes on other layers must not.
TEST_F(PhysicsTest, LayerChangesCountWhatCouldAlterAQueryOnThoseLayers) {
  constexpr int kFloor = 8, kOther = 11;
  const LayerMask floorMask = Layers::MaskOf(kFloor);
  BoxCollider& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, kFloor);
  BoxCollider& crate = Box("Crate", {3, 0.5f, 0}, Vec3(1), kOther);
  SphereCollider& ball = Sphere("Ball", {0, 3, 0}, 0.5f, kOther);
  ball.Owner().AddComponent<RigidBody>();
  uint64_t last = Physics::LayerChanges(floorMask);
  auto moved = [&] {
    const uint64_t now = Physics::LayerChanges(floorMask);
    const bool changed = now != last;
    last = now;
    return changed;
  };
  EXPECT_FALSE(moved()) << "nothing happened";
  crate.GetTransform().SetPosition({4, 0.5f, 0});
  Steps(3);  // the ball falls: a dynamic body on another layer
  EXPECT_FALSE(moved()) << "only other layers changed";
  floor.GetTransform().SetPosition({0, -0.6f, 0});
  EXPECT_TRUE(moved()) << "the floor moved";
  floor.SetEnabled(false);
  EXPECT_TRUE(moved()) << "the floor left";
  floor.SetEnabled(true);
  EXPECT_TRUE(moved()) << "the floor came back";
  crate.Owner().SetLayer(kFloor);
  EXPECT_TRUE(moved()) << "the crate joined the floor's layer";
  ball.Owner().SetLayer(kFloor);
  EXPECT_TRUE(moved()) << "the ball joined the floor's layer";
  Steps(3);
  EXPECT_TRUE(moved()) << "a falling body on the layer";
}

TEST_F(PhysicsTest, DisabledAndInactiveCollidersLeaveTheWorld) {
  BoxCollider& wall = Box("Wall", {0, 0, 5}, Vec3(1));
  EXPECT_EQ(Physics::ColliderCount(), 1);
  wall.SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), {0, 0, 1}));
  wall.SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(Vec3(0), {0, 0, 1}));
  wall.Owner().SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), {0, 0, 1}));
  EXPECT_EQ(Physics::ColliderCount(), 0);
  wall.Owner().SetActive(true);
  EXPECT_TRUE(Physics::Raycast(Vec3(0), {0, 0, 1}));
  Destroy(wall.Owner());
  Frames(1);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), {0, 0, 1}));
  EXPECT_EQ(Physics::ColliderCount(), 0);
}

TEST_F(PhysicsTest, DegenerateShapesAreRefusedNamingTheObject) {
  LogCapture log;
  // Authored values arrive before the object is live, as a template would set them.
  SceneObject& flat = scene().CreateObject("FlatBox", nullptr, false);
  SizeSetter zero{{1, 0, 1}};
  flat.AddComponent<BoxCollider>().VisitFields(zero);
  scene().MakeLive(flat);
  EXPECT_FALSE(flat.GetComponent<BoxCollider>()->InWorld());
  EXPECT_TRUE(log.Contains("BoxCollider on 'FlatBox'"));

  log.Clear();
  SphereCollider& ball = Sphere("Ball", Vec3(0), 1);
  ball.SetRadius(-1);
  EXPECT_TRUE(log.Contains("SphereCollider on 'Ball'"));
  EXPECT_EQ(ball.Radius(), 1.0f);  // the old radius stays
  EXPECT_TRUE(ball.InWorld());

  log.Clear();
  CapsuleCollider& pill = Capsule("Pill", Vec3(0), 0.5f, 2);
  pill.SetHeight(std::nanf(""));
  EXPECT_TRUE(log.Contains("CapsuleCollider on 'Pill'"));

  log.Clear();
  SceneObject& lost = scene().CreateObject("Lost");
  lost.GetTransform().SetPosition({std::nanf(""), 0, 0});
  EXPECT_FALSE(lost.AddComponent<BoxCollider>().InWorld());
  EXPECT_TRUE(log.Contains("BoxCollider on 'Lost'"));

  log.Clear();
  // Moving a collider to a non-finite place keeps it where it was.
  BoxCollider& wall = Box("Wall", {0, 0, 5}, Vec3(1));
  wall.GetTransform().SetPosition({0, std::nanf(""), 5});
  EXPECT_TRUE(Physics::Raycast(Vec3(0), {0, 0, 1}));
  EXPECT_TRUE(log.Contains("BoxCollider on 'Wall'"));

  log.Clear();
  MeshCollider& mesh = scene().CreateObject("BadMesh").AddComponent<MeshCollider>();
  EXPECT_FALSE(mesh.SetMesh({Vec3(0), Vec3(1, 0, 0)}, {0, 1, 2}));
  EXPECT_TRUE(log.Contains("MeshCollider on 'BadMesh'"));
  EXPECT_FALSE(mesh.SetMesh({Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)}, {0, 1, 2}));  // no area
  EXPECT_FALSE(mesh.InWorld());
}

TEST_F(PhysicsTest, MeshCollidersAreTwoSidedSurfaces) {
  MeshCollider& ground = scene().CreateObject("Ground").AddComponent<MeshCollider>();
  ASSERT_TRUE(ground.SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}));
  ground.GetTransform().SetPosition({0, -1, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0), {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &ground);
  EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, -3, 0}, {0, 1, 0}, hit));
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
  std::array<Collider*, 2> found;
  EXPECT_EQ(Physics::OverlapSphere({1, -0.8f, 1}, 0.5f, found), 1);
  EXPECT_EQ(Physics::OverlapSphere({1, -0.3f, 1}, 0.5f, found), 0);
}

}  // namespace
}  // namespace eng::test
