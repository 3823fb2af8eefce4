/*
 * Exercises two scene components inside a running test engine: one requests a navigation mesh bake
 * when it is enabled, the other scrolls texture offsets with game time. Enabling the baker only
 * leaves a bake pending, so the tests run it explicitly before probing points on the mesh. The
 * mesh is reached through static calls and outlives a single test, so the fixture clears it before
 * and after. The scrolling test steps frames instead and compares offsets with the elapsed time.
 */
#include "dungeon/MaterialOffsetAnimator.h"
#include "dungeon/NavMeshBaker.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

#include <glm/glm.hpp>

namespace dungeon::test {
namespace {

using LevelGeneration::MaterialOffsetAnimator;
using LevelGeneration::NavMeshBaker;

class NavMeshBakerTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::NavMesh::Clear();
    engine().AddSystem(&_system);
  }
  // The mesh is cleared last, so anything the base teardown still does to it is wiped too.
  void TearDown() override {
    EngineTest::TearDown();
    eng::NavMesh::Clear();
  }
  // An arena object holding a surface and a 10x10 floor whose top is at y = 0.
  eng::SceneObject& Arena() {
    eng::SceneObject& arena = scene().CreateObject("Arena");
    arena.AddComponent<eng::NavMeshSurface>();
    // As a child of the arena, the floor moves with it, which the second bake below relies on.
    eng::SceneObject& floor = scene().CreateObject("Floor", &arena.GetTransform());
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<eng::BoxCollider>().SetSize({10, 1, 10});
    return arena;
  }
  static bool OnMesh(const eng::Vec3& p) {
    eng::NavMeshHit hit;
    return eng::NavMesh::SamplePosition(p, hit, 0.5f);
  }

  // Registered by address; as a fixture member it stays alive until after TearDown.
  eng::NavigationSystem _system;
};

TEST_F(NavMeshBakerTest, EnablingBakesItsOwnSurfaceAndEnablingAgainFollowsTheMovedFloor) {
  eng::SceneObject& arena = Arena();
  EXPECT_FALSE(eng::NavMesh::BakePending());  // a surface alone does not bake
  auto& baker = arena.AddComponent<NavMeshBaker>();
  EXPECT_EQ(baker.Surface(), arena.GetComponent<eng::NavMeshSurface>());
  ASSERT_EQ(eng::NavMesh::RunPendingBake(), eng::NavMeshBakeStatus::Success);
  EXPECT_TRUE(OnMesh({0, 0, 0}));
  EXPECT_FALSE(OnMesh({30, 0, 0}));

  // The floor now spans x 25 to 35 instead of -5 to 5, so the two footprints can't overlap and a
  // stale mesh would fail both checks.
  arena.GetTransform().SetPosition({30, 0, 0});
  baker.SetEnabled(false);
  baker.SetEnabled(true);
  ASSERT_EQ(eng::NavMesh::RunPendingBake(), eng::NavMeshBakeStatus::Success);
  EXPECT_TRUE(OnMesh({30, 0, 0}));
  EXPECT_FALSE(OnMesh({0, 0, 0}));
}

TEST_F(NavMeshBakerTest, WithoutASurfaceItWarnsAndAsksForNoBake) {
  eng::SceneObject& bare = scene().CreateObject("Bare");
  // Capture starts before the component is added, because adding it is what logs the warning.
  eng::LogCapture log;
  auto& baker = bare.AddComponent<NavMeshBaker>();
  EXPECT_EQ(baker.Surface(), nullptr);
  EXPECT_FALSE(eng::NavMesh::BakePending());
  EXPECT_TRUE(log.Contains("no NavMeshSurface"));
}

class MaterialOffsetAnimatorTest : public eng::test::EngineTest {};

TEST_F(MaterialOffsetAnimatorTest, ScrollsBothTexturesOfItsOwnMaterialWithGameTime) {
  auto water = eng::MeshRenderer::PlainMaterial(eng::Color(0, 0, 1, 1));
  eng::SceneObject& river = scene().CreateObject("River");
  river.AddComponent<eng::MeshRenderer>().SetSharedMaterial(water);
  eng::SceneObject& bank = scene().CreateObject("Bank");
  bank.AddComponent<eng::MeshRenderer>().SetSharedMaterial(water);
  auto& animator = river.AddComponent<MaterialOffsetAnimator>();
  animator._scrollSpeed = {2, -0.5f};

  Frames(5);
  const double t = eng::Time::Elapsed();
  // At time zero the expected offset would be zero and an animator that does nothing would pass.
  ASSERT_GT(t, 0);
  // Offset is speed times total elapsed time: at t = 0.1 it would be (0.2, -0.05).
  const eng::Vec2 expected = eng::Vec2(2, -0.5f) * static_cast<float>(t);
  eng::Material& own = river.GetComponent<eng::MeshRenderer>()->GetMaterial();
  for (const char* texture : {"_MainTex", "_BumpMap"}) {
    EXPECT_LT(glm::length(own.GetTextureOffset(texture) - expected), 1e-4f) << texture;
    // The shared material (and so the bank drawn with it) does not scroll.
    EXPECT_EQ(water->GetTextureOffset(texture), eng::Vec2(0)) << texture;
  }
}

TEST_F(MaterialOffsetAnimatorTest, AnObjectWithoutRendererSwitchesItOff) {
  eng::SceneObject& empty = scene().CreateObject("Empty");
  auto& animator = empty.AddComponent<MaterialOffsetAnimator>();
  // No frame is stepped, so the component must already be off once added.
  EXPECT_FALSE(animator.Enabled());
}

}  // namespace
}  // namespace dungeon::test
