// The light probe baker: where it lays the probes, what each light adds, its two tuning fields,
// and baking again for each level the generator builds.
#include "dungeon/LevelPrefabSticher.h"
#include "dungeon/LightProbeBaker.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/LightProbes.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace dungeon::test {
namespace {

using LevelGeneration::LightProbeBaker;

class LightProbeBakerTest : public eng::test::EngineTest {
 protected:
  void TearDown() override {
    EngineTest::TearDown();
    // The probes live in a process-wide object that outlives the scene, so they would otherwise
    // still be there for the next test.
    eng::LightProbes::Instance().Clear();
  }
  // A 10 x 10 floor under a level object, and a sun straight down with a grey ambient.
  eng::SceneObject& Level() {
    eng::SceneObject& level = scene().CreateObject("Level");
    eng::SceneObject& floor = scene().CreateObject("Floor", &level.GetTransform());
    auto& r = floor.AddComponent<eng::MeshRenderer>();
    r._mesh = eng::MeshRenderer::Box;
    // Centred on the origin, the floor spans -5 to 5 on x and z. The expected probe counts follow
    // from that.
    r._size = {10, 0.5f, 10};
    eng::SceneObject& sunObject = scene().CreateObject("Sun");
    sunObject.GetTransform().SetForward({0, -1, 0});
    sun = &sunObject.AddComponent<eng::Light>();
    sun->_color = {1, 1, 1, 1};
    sun->_ambient = {0.2f, 0.2f, 0.2f, 1};
    return level;
  }
  eng::Light& Torch(const eng::Vec3& at) {
    eng::SceneObject& o = scene().CreateObject("Torch");
    o.GetTransform().SetPosition(at);
    auto& l = o.AddComponent<eng::Light>();
    l._type = eng::Light::Point;
    // Blue is zero while sun and ambient are grey, so red minus blue measures the torch alone.
    l._color = {1, 0.5f, 0, 1};
    l._range = 8;
    l._intensity = 2;
    return l;
  }
  // Returns what a surface at the point with the given facing would receive. With no probes to
  // sample, the check inside fails the test.
  static eng::Vec3 LightAt(const eng::Vec3& point, const eng::Vec3& facing) {
    eng::SphericalHarmonicsL2 sh;
    EXPECT_TRUE(eng::LightProbes::Instance().Sample(point, sh));
    return sh.Evaluate(facing);
  }

  // Filled by Level(), so it must not be used before that call.
  eng::Light* sun = nullptr;
};

TEST_F(LightProbeBakerTest, EnablingLaysProbesOverTheLevelAndFillsThemFromEveryLight) {
  eng::SceneObject& level = Level();
  Torch({-4, 2, -4});
  // Added last because enabling bakes at once: a light created afterwards would be missing from
  // the probes.
  level.AddComponent<LightProbeBaker>();
  const eng::LightProbes& probes = eng::LightProbes::Instance();
  // 10 units at a spacing of 2 give 5 gaps and so 6 probes along a side, with both edges included.
  ASSERT_EQ(probes.Count(), 6 * 6) << "two units apart over the 10 x 10 floor";
  EXPECT_FLOAT_EQ(probes.Position(0).x, -5);
  EXPECT_FLOAT_EQ(probes.Position(0).y, 1);

  // Facing down: the ambient only. Facing up: the sun as well.
  EXPECT_NEAR(LightAt({5, 0, 5}, {0, -1, 0}).x, 0.2f, 0.1f);
  EXPECT_NEAR(LightAt({5, 0, 5}, {0, 1, 0}).x, 1.2f, 0.15f);
  // The torch warms the side facing it, strongly near it and hardly at the far corner.
  const eng::Vec3 towards = glm::normalize(eng::Vec3(-1, 0, -1));
  const eng::Vec3 nearTorch = LightAt({-4, 0, -4}, towards), farCorner = LightAt({5, 0, 5}, towards);
  EXPECT_GT(nearTorch.x - nearTorch.z, 0.15f);
  EXPECT_LT(farCorner.x - farCorner.z, 0.1f);
}

TEST_F(LightProbeBakerTest, TheIntensityFactorAndContrastShapeEveryLightsStrength) {
  struct Case {
    float intensity, factor, contrast, strength;
  };
  // The product is formed before the power: 3 x 1 squared is 9, and 2 x 0.5 cubed is 1. A negative
  // product counts as 0, where a power of 0.5 would give no number.
  const Case cases[] = {{1, 1, 1, 1}, {1, 2, 1, 2}, {3, 1, 2, 9}, {2, 0.5f, 3, 1}, {-1, 1, 0.5f, 0}};
  eng::SceneObject& level = Level();
  sun->_ambient = {0, 0, 0, 1};
  auto& baker = level.AddComponent<LightProbeBaker>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.intensity << " x " << c.factor << " ^ " << c.contrast);
    sun->_intensity = c.intensity;
    baker._intesityFactor = c.factor;
    baker._contrast = c.contrast;
    // Changing the fields has no effect on probes already filled, so each case bakes again.
    baker.Bake();
    // Second-order harmonics overshoot a light faced head on: 1/4 + 1/2 + 5/16 = 1.0625. Strength
    // 9 is thus read as 9.5625.
    EXPECT_NEAR(LightAt({0, 0, 0}, {0, 1, 0}).x, c.strength * 1.0625f, 1e-3f) << "order 2 facing a light";
  }
}

TEST_F(LightProbeBakerTest, EachLevelTheGeneratorBuildsIsBakedAndDisablingForgetsTheProbes) {
  eng::SceneObject& level = Level();
  // Added before the baker, so it is there to be found when the baker is enabled.
  auto& generator = level.AddComponent<LevelGeneration::LevelPrefabSticher>();
  auto& baker = level.AddComponent<LightProbeBaker>();
  ASSERT_EQ(eng::LightProbes::Instance().Count(), 36);

  eng::SceneObject& wing = scene().CreateObject("Wing", &level.GetTransform());
  wing.GetTransform().SetPosition({20, 0, 0});
  wing.AddComponent<eng::MeshRenderer>()._mesh = eng::MeshRenderer::Box;
  generator.OnLevelGenerated.Invoke();
  // From -5, thirteen steps of 2 reach 21, just past the wing at 20, which makes 14 columns. The z
  // side keeps its 6 rows.
  EXPECT_EQ(eng::LightProbes::Instance().Count(), 14 * 6) << "the grid now reaches the new wing";

  baker.SetEnabled(false);
  EXPECT_EQ(eng::LightProbes::Instance().Count(), 0);
  // Raised again after disabling, because an empty set of probes alone would not show that the
  // baker had stopped listening.
  generator.OnLevelGenerated.Invoke();
  EXPECT_EQ(eng::LightProbes::Instance().Count(), 0) << "a disabled baker no longer listens";
}

}  // namespace
}  // namespace dungeon::test
