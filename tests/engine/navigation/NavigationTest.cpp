/*
 * Bakes navigation meshes from small box levels or hand-written triangles and checks what path
 * queries, position queries and agents make of them. The fixture hangs a surface on a level
 * object, puts blocks under it and bakes on demand; the tests then ask the global NavMesh or step
 * an agent frame by frame. Agents start out planning without moving their objects, so progress is
 * read from NextPosition rather than the transform. The mesh is shared state, so it is cleared
 * around each test, and the level has to be built before Bake is called.
 */
#include "support/EngineFixture.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/OffMeshLink.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

#include <cmath>

namespace eng::test {
namespace {

class NavigationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The mesh is static state: one left by an earlier test would otherwise answer this one's
    // queries.
    NavMesh::Clear();
    engine().AddSystem(&_system);
    _level = &scene().CreateObject("Level");
    _surface = &_level->AddComponent<NavMeshSurface>();
  }
  // The engine was given the address of _system, a member that outlives TearDown, so the base
  // teardown still finds it alive.
  void TearDown() override {
    EngineTest::TearDown();
    NavMesh::Clear();
  }
  // A box under the level object, given by its top centre.
  BoxCollider& Block(const Vec3& topCentre, const Vec3& size) {
    // The object sits half the box's height below the given point: a top at y = 0 with height 1
    // puts it at y = -0.5. Tests can then use the top's y as walking height. Being a child of the
    // level is what brings the box into the surface's bake.
    SceneObject& o = scene().CreateObject("Block", &_level->GetTransform());
    o.GetTransform().SetPosition(topCentre - Vec3(0, size.y / 2, 0));
    auto& b = o.AddComponent<BoxCollider>();
    b.SetSize(size);
    return b;
  }
  NavMeshBakeStatus Bake() {
    // BuildNavMesh only queues a request. Running it here returns the status of this bake instead
    // of leaving the work to the next query.
    _surface->BuildNavMesh();
    return NavMesh::RunPendingBake();
  }
  NavMeshAgent& Agent(const Vec3& at) {
    SceneObject& o = scene().CreateObject("Walker");
    o.GetTransform().SetPosition(at);
    auto& a = o.AddComponent<NavMeshAgent>();
    // With both updates off the object stays where it was created, so a test can compare the
    // agent's planned position with an unmoved transform.
    a.SetUpdatePosition(false);
    a.SetUpdateRotation(false);
    return a;
  }
  static float Length(const std::vector<Vec3>& corners) {
    float l = 0;
    // Starts at the second corner, so a path of no corners or one has length 0.
    for (size_t i = 1; i < corners.size(); ++i) l += Math::Distance(corners[i - 1], corners[i]);
    return l;
  }

  NavigationSystem _system;
  SceneObject* _level = nullptr;
  NavMeshSurface* _surface = nullptr;
};

TEST_F(NavigationTest, PathGoesAroundAnObstacle) {
  Block(Vec3(0), {20, 1, 20});
  Block({0, 2, 0}, {12, 2, 1});  // a wall across the middle, 2 high
  ASSERT_EQ(Bake(), NavMeshBakeStatus::Success);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  // Start, end and at least one turn: a straight line would run through the wall.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().z, -5, 0.3f);
  EXPECT_NEAR(path.corners.back().z, 5, 0.3f);
  // Around an end of the wall (x = +-6) and clear of it by about the agent radius.
  for (size_t i = 1; i + 1 < path.corners.size(); ++i) EXPECT_GT(std::abs(path.corners[i].x), 6.2f);
  // The shortest way past a wall end without any clearance is two legs of sqrt(6² + 5²) = 7.81,
  // about 15.62 in all. The 0.5 allows for start and end points that land slightly off.
  EXPECT_GT(Length(path.corners), 2 * std::sqrt(36.0f + 25.0f) - 0.5f);
  // The wall's footprint is not walkable; its nearest walkable point is beside it.
  NavMeshHit hit;
  // The wall covers z from -0.5 to 0.5 and the mesh keeps a further margin, so a search of 0.2
  // from its middle finds nothing, while one of 3 reaches the ground beside it.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.2f));
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 3));
  EXPECT_GT(std::abs(hit.position.z), 0.9f);
  EXPECT_NEAR(hit.distance, Math::Distance(hit.position, Vec3(0)), 1e-4f);
  EXPECT_GT(NavMesh::PolygonCount(), 0);
}

TEST_F(NavigationTest, SettingsDecideWhatIsWalkable) {
  struct Case {
    float stepHeight;
    float climb;
    NavMeshPathStatus expected;
  };
  // A step of 0.3 is within a climb of 0.4, so the floors connect. A step of 0.8 is not, until the
  // climb is raised to 1.0.
  const Case cases[] = {
      {0.3f, 0.4f, NavMeshPathStatus::Complete},
      {0.8f, 0.4f, NavMeshPathStatus::Partial},
      {0.8f, 1.0f, NavMeshPathStatus::Complete},
  };
  for (const Case& c : cases) {
    NavMesh::Clear();
    // Each case needs a fresh level, as floors from the case before would be baked in too. After
    // the reset the system is added again and both fixture pointers are replaced before use.
    Engine::Instance().Reset();
    engine().AddSystem(&_system);
    _level = &scene().CreateObject("Level");
    _surface = &_level->AddComponent<NavMeshSurface>();
    NavMeshBuildSettings s;
    s._agentRadius = 0.4f;
    s._agentClimb = c.climb;
    _surface->SetSettings(s);
    Block(Vec3(0), {10, 1, 4});                   // low floor, x from -5 to 5
    Block({7.5f, c.stepHeight, 0}, {5, 1, 4});    // a raised floor beyond x = 5
    ASSERT_EQ(Bake(), NavMeshBakeStatus::Success);
    NavMeshPath path;
    // A partial path also returns true, so the status is what tells the cases apart.
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {8, c.stepHeight, 0}, path)) << c.stepHeight << " " << c.climb;
    EXPECT_EQ(path.status, c.expected) << c.stepHeight << " " << c.climb;
  }
}

TEST_F(NavigationTest, OffMeshLinkJoinsPlatformsAcrossAGap) {
  Block({-6, 0, 0}, {10, 1, 4});  // x from -11 to -1
  Block({6, 0, 0}, {10, 1, 4});   // x from 1 to 11
  ASSERT_EQ(Bake(), NavMeshBakeStatus::Success);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);  // stops at the near edge
  EXPECT_LT(path.corners.back().x, -1);

  SceneObject& jump = scene().CreateObject("Jump", &_level->GetTransform());
  auto& link = jump.AddComponent<OffMeshLink>();
  // The gap runs from x = -1 to 1. Each end lies half a unit inside its platform, because the mesh
  // stops short of the platform edges.
  link.SetEnds({-1.5f, 0, 0}, {1.5f, 0, 0});
  ASSERT_EQ(Bake(), NavMeshBakeStatus::Success);
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  // The corner count stands for "no link found": it makes the bounds check below fail instead of
  // reading past the end. offMeshLinkStart runs parallel to the corners, so the flagged corner is
  // the take-off and the next one the landing.
  size_t linkAt = path.corners.size();
  for (size_t i = 0; i < path.corners.size(); ++i)
    if (path.offMeshLinkStart[i]) linkAt = i;
  ASSERT_LT(linkAt + 1, path.corners.size());
  EXPECT_NEAR(path.corners[linkAt].x, -1.5f, 0.3f);
  EXPECT_NEAR(path.corners[linkAt + 1].x, 1.5f, 0.3f);

  // An agent that does not cross by itself waits on the link until told.
  NavMeshAgent& agent = Agent({-5, 0, 0});
  agent.SetAutoTraverseOffMeshLink(false);
  agent.SetSpeed(5);
  ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
  EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::Complete);
  // At speed 5 the 3.5 units to the link take about 0.7 seconds; 120 frames give two seconds and
  // keep a stuck agent from looping forever.
  for (int i = 0; i < 120 && !agent.IsOnOffMeshLink(); ++i) Frames(1);
  ASSERT_TRUE(agent.IsOnOffMeshLink());
  const OffMeshLinkData data = agent.CurrentOffMeshLinkData();
  EXPECT_TRUE(data.valid);
  EXPECT_NEAR(data.startPos.x, -1.5f, 0.3f);
  EXPECT_NEAR(data.endPos.x, 1.5f, 0.3f);
  // Half a second more must not move it: it holds the link's start until CompleteOffMeshLink puts
  // it at the end.
  Frames(30);
  EXPECT_TRUE(agent.IsOnOffMeshLink());
  EXPECT_NEAR(agent.NextPosition().x, data.startPos.x, 1e-3f);
  agent.CompleteOffMeshLink();
  EXPECT_FALSE(agent.IsOnOffMeshLink());
  EXPECT_NEAR(agent.NextPosition().x, data.endPos.x, 1e-3f);
  for (int i = 0; i < 120 && agent.RemainingDistance() > 0.01f; ++i) Frames(1);
  EXPECT_NEAR(agent.NextPosition().x, 5, 0.1f);
  EXPECT_LT(agent.RemainingDistance(), 0.01f);
  // The agent planned; it never moved its object.
  EXPECT_EQ(agent.GetTransform().Position(), Vec3(-5, 0, 0));
}

TEST_F(NavigationTest, AgentFollowsItsPathAtItsSpeedAndStops) {
  Block(Vec3(0), {30, 1, 6});
  ASSERT_EQ(Bake(), NavMeshBakeStatus::Success);
  NavMeshAgent& agent = Agent({-10, 0, 0});
  agent.SetSpeed(2);
  // So high that one 0.02 step is enough to reach full speed, which lets the expected distances be
  // plain speed times time.
  agent.SetAcceleration(1000);
  agent.SetStoppingDistance(1);
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_FALSE(agent.HasPath());
  EXPECT_EQ(agent.RemainingDistance(), 0.0f);
  ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
  EXPECT_FALSE(agent.PathPending());
  EXPECT_NEAR(agent.RemainingDistance(), 20, 0.2f);
  EXPECT_NEAR(agent.SteeringTarget().x, 10, 0.2f);
  Frames(60);  // one second: 50 fixed steps of 0.02
  // One second at speed 2 takes it from -10 to -8.
  EXPECT_NEAR(agent.NextPosition().x, -8, 0.1f);
  EXPECT_NEAR(agent.Velocity().x, 2, 0.05f);
  // Thirteen seconds in all would cover 26 units, more than the 19 up to the stopping point, so
  // the agent has come to rest by now.
  Frames(60 * 12);
  EXPECT_NEAR(agent.NextPosition().x, 9, 0.1f);  // short of the end by the stopping distance
  EXPECT_NEAR(agent.RemainingDistance(), 1, 0.1f);
  EXPECT_EQ(agent.Velocity(), Vec3(0));
  // Warp drops the path; a destination off the mesh is refused and the old state kept.
  EXPECT_TRUE(agent.Warp({0, 0, 2}));
  EXPECT_FALSE(agent.HasPath());
  EXPECT_NEAR(agent.NextPosition().z, 2, 1e-3f);
  EXPECT_FALSE(agent.SetDestination({0, -50, 0}));
  EXPECT_FALSE(agent.HasPath());
  // With updatePosition the object follows its agent.
  agent.SetUpdatePosition(true);
  ASSERT_TRUE(agent.SetDestination({5, 0, 2}));
  Frames(30);
  EXPECT_NEAR(agent.GetTransform().Position().x, agent.NextPosition().x, 1e-4f);
  // Half a second at speed 2 covers about one unit from x = 0; the bound of 0.5 shows that the
  // object really moved and did not merely match a standing agent.
  EXPECT_GT(agent.GetTransform().Position().x, 0.5f);
}

TEST_F(NavigationTest, NothingWalkableMeansNoMeshAndNoAnswers) {
  LogCapture log;
  // Having nothing to walk on is a status of its own, distinct from Failed, which the malformed
  // input further down gets.
  EXPECT_EQ(NavMesh::Bake({}, NavMeshBuildSettings{}), NavMeshBakeStatus::NoWalkableGeometry);
  EXPECT_FALSE(NavMesh::HasMesh());
  // Walls only: vertical faces and tops too small for an agent.
  Block({0, 2, 0}, {0.2f, 2, 10});
  EXPECT_EQ(Bake(), NavMeshBakeStatus::NoWalkableGeometry);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), hit, 100));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({-1, 0, 0}, {1, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
  NavMeshAgent& agent = Agent(Vec3(0));
  EXPECT_FALSE(agent.IsOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({1, 0, 0}));
  Frames(5);  // stepping an agent with no mesh is harmless
  EXPECT_EQ(agent.Velocity(), Vec3(0));
  // Bad input is refused with a reason.
  NavMeshBuildInput bad;
  bad.vertices = {Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
  // Only indices 0 to 2 exist, and the log has to name the one out of range.
  bad.indices = {0, 1, 5};
  EXPECT_EQ(NavMesh::Bake(bad, NavMeshBuildSettings{}), NavMeshBakeStatus::Failed);
  EXPECT_TRUE(log.Contains("index 5"));
  NavMeshBuildSettings flat;
  flat._agentRadius = 0;
  // The indices are valid again, so the zero agent radius is what remains to be refused.
  bad.indices = {0, 1, 2};
  EXPECT_EQ(NavMesh::Bake(bad, flat), NavMeshBakeStatus::Failed);
}

TEST_F(NavigationTest, ReBakingReplacesTheMeshAndAgentsFollow) {
  NavMeshBuildInput a;
  a.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  a.indices = {0, 1, 2, 0, 2, 3};  // wound downwards: both faces count
  ASSERT_EQ(NavMesh::Bake(a, NavMeshBuildSettings{}), NavMeshBakeStatus::Success);
  NavMeshAgent& agent = Agent({0, 0, 0});
  ASSERT_TRUE(agent.IsOnNavMesh());
  // The same square moved to x from 95 to 105, so that it shares no ground with the first mesh.
  NavMeshBuildInput b = a;
  for (Vec3& v : b.vertices) v.x += 100;
  ASSERT_EQ(NavMesh::Bake(b, NavMeshBuildSettings{}), NavMeshBakeStatus::Success);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), hit, 1));
  EXPECT_TRUE(NavMesh::SamplePosition({100, 0, 0}, hit, 1));
  EXPECT_FALSE(agent.IsOnNavMesh());  // its old ground is gone
  EXPECT_TRUE(agent.Warp({100, 0, 0}));
}

TEST_F(NavigationTest, SurfacesAskingTogetherBakeOnceFromAllOfThem) {
  Block(Vec3(0), {6, 1, 6});
  SceneObject& other = scene().CreateObject("Other");
  auto& second = other.AddComponent<NavMeshSurface>();
  SceneObject& floor = scene().CreateObject("Floor", &other.GetTransform());
  // The top is level with the first block at y = 0, but a gap from x = 3 to 17 separates them, so
  // a hit here must come from the second surface.
  floor.GetTransform().SetPosition({20, -0.5f, 0});
  floor.AddComponent<BoxCollider>().SetSize({6, 1, 6});
  SceneObject& stray = scene().CreateObject("Stray");  // under no surface
  stray.GetTransform().SetPosition({40, -0.5f, 0});
  stray.AddComponent<BoxCollider>().SetSize({6, 1, 6});
  const uint32_t before = NavMesh::Generation();
  _surface->BuildNavMesh();
  second.BuildNavMesh();
  EXPECT_TRUE(NavMesh::BakePending());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({20, 0, 0}, hit, 0.5f));  // the query runs the bake
  EXPECT_FALSE(NavMesh::BakePending());
  // Two requests raise the generation by one: they were merged into a single bake, and the hits at
  // x = 20 and x = 0 show that it covered both surfaces.
  EXPECT_EQ(NavMesh::Generation(), before + 1);
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f));
  EXPECT_FALSE(NavMesh::SamplePosition({40, 0, 0}, hit, 0.5f));
  EXPECT_EQ(NavMesh::LastBakeStatus(), NavMeshBakeStatus::Success);
  // A scene unload drops the surfaces' mesh.
  _system.SceneUnloading(scene());
  EXPECT_FALSE(NavMesh::HasMesh());
}

}  // namespace
}  // namespace eng::test
