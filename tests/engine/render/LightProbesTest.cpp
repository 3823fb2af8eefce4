// Light probes: the spherical harmonics a probe stores, the grid that blends them, and what the
// render system hands the backend (probe samples for the materials that ask, the point lights
// nearest the view).
#include "RenderFixture.h"

#include "engine/render/BuiltinTextures.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LightProbes.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace eng::test {
namespace {

void ExpectNear(const Vec3& got, const Vec3& want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(SphericalHarmonicsTest, AmbientLightIsTheSameFromEveryDirection) {
  SphericalHarmonicsL2 sh;
  sh.AddAmbientLight({0.2f, 0.3f, 0.5f});
  for (const Vec3& n : {Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(1, 0, 0), glm::normalize(Vec3(-1, 2, 3))}) {
    SCOPED_TRACE(testing::Message() << n.x << " " << n.y << " " << n.z);
    ExpectNear(sh.Evaluate(n), {0.2f, 0.3f, 0.5f}, 1e-4f);
  }
}

TEST(SphericalHarmonicsTest, DirectionalLightFallsOffLikeASurfaceTurningAway) {
  SphericalHarmonicsL2 sh;
  const Vec3 toLight = glm::normalize(Vec3(1, 2, 0));
  sh.AddDirectionalLight(toLight * 3.f, {1, 0.5f, 0});  // length does not matter
  const Vec3 facing = sh.Evaluate(toLight);
  const Vec3 side = sh.Evaluate(glm::normalize(Vec3(-2, 1, 0)));
  const Vec3 away = sh.Evaluate(-toLight);
  // Order 2 overshoots a little facing the light and rings a little behind it.
  EXPECT_NEAR(facing.x, 1.f, 0.1f);
  EXPECT_NEAR(facing.y, 0.5f, 0.05f);
  EXPECT_LT(side.x, 0.3f * facing.x);
  EXPECT_LT(away.x, 0.1f);
  EXPECT_GE(away.x, 0.f);
  EXPECT_FLOAT_EQ(facing.z, 0.f);

  SphericalHarmonicsL2 none;
  none.AddDirectionalLight(Vec3(0), {1, 1, 1});
  ExpectNear(none.Evaluate({0, 1, 0}), Vec3(0), 0);
}

class LightProbesTest : public RenderTest {
 protected:
  void TearDown() override {
    LightProbes::Instance().Clear();
    RenderTest::TearDown();
  }
};

TEST_F(LightProbesTest, TheGridBlendsTheFourProbesAroundAPointAndHoldsItsEdges) {
  LightProbes& probes = LightProbes::Instance();
  SphericalHarmonicsL2 out;
  EXPECT_FALSE(probes.Sample({0, 0, 0}, out)) << "no probes laid out";

  probes.LayOut({-2, 1, 0}, 2, 3, 2);  // x -2, 0, 2; z 0, 2
  ASSERT_EQ(probes.Count(), 6);
  ExpectNear(probes.Position(4), {0, 1, 2}, 0);
  for (int i = 0; i < probes.Count(); ++i) probes.Probes()[i].AddAmbientLight(Vec3(static_cast<float>(i)));

  struct Case {
    Vec3 point;
    float light;
  };
  const Case cases[] = {
      {{-2, 0, 0}, 0},     // on a probe
      {{-1, 5, 0}, 0.5f},  // between two along x; height does not matter
      {{-1, 0, 1}, 2},     // the middle of probes 0, 1, 3, 4
      {{9, 0, -9}, 2},     // beyond the corner: the corner probe
      {{1, 0, 9}, 4.5f},   // beyond the far edge: blended along it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.z);
    ASSERT_TRUE(probes.Sample(c.point, out));
    EXPECT_NEAR(out.Evaluate({0, 1, 0}).x, c.light, 1e-4f);
  }

  probes.LayOut({0, 0, 0}, 0, 3, 3);
  EXPECT_EQ(probes.Count(), 0) << "no spacing lays out nothing";
}

TEST_F(LightProbesTest, SmallPlainMeshesTakeAProbeSampleAndTheRestKeepTheLights) {
  LightProbes::Instance().LayOut({0, 1, 0}, 4, 2, 2);
  for (SphericalHarmonicsL2& p : LightProbes::Instance().Probes()) p.AddAmbientLight({1, 0.5f, 0.25f});

  auto& prop = Object("Prop", {1, 0, 1}).AddComponent<MeshRenderer>();
  prop._mesh = MeshRenderer::Box;
  prop._color = {0.5f, 0.5f, 0.5f, 1};
  auto& floor = Object("Floor").AddComponent<MeshRenderer>();
  floor._mesh = MeshRenderer::Box;
  floor._size = {12, 0.5f, 12};
  floor._color = {0.5f, 0.5f, 0.5f, 1};
  auto& wall = Object("Wall").AddComponent<MeshRenderer>();
  wall._mesh = MeshRenderer::Box;
  auto stone = std::make_shared<Material>();
  stone->_detail = Material::Bricks;
  wall.SetSharedMaterial(stone);

  RenderQueue q;
  RenderSystem::BuildQueue(q);
  ASSERT_EQ(q.opaque.size(), 3u);
  for (const MeshItem& item : q.opaque) {
    if (item.material.get() == stone.get() || item.model[3].x == 0) {
      EXPECT_EQ(item.probe, -1) << "authored materials and meshes as wide as a floor keep the lights";
      continue;
    }
    ASSERT_GE(item.probe, 0);
    ExpectNear(q.probeLight[static_cast<size_t>(item.probe)].Evaluate({1, 0, 0}), {1, 0.5f, 0.25f}, 1e-4f);
  }

  LightProbes::Instance().Clear();
  RenderSystem::BuildQueue(q);
  for (const MeshItem& item : q.opaque) EXPECT_EQ(item.probe, -1) << "without probes every item keeps the lights";
}

TEST_F(LightProbesTest, TheQueueKeepsThePointLightsReachingNearestTheView) {
  auto& cam = Object("Camera", {0, 10, -10});
  cam.GetTransform().LookAt({0, 0, 0});
  cam.AddComponent<Camera>();
  Object("Sun").AddComponent<Light>();  // directional: not a point light
  for (int i = 0; i < 12; ++i) {
    auto& l = Object("Torch", {static_cast<float>(i) * 3, 1, 0}).AddComponent<Light>();
    l._type = Light::Point;
    l._range = 4;
    l._intensity = 2;
  }
  auto& dark = Object("Unlit torch", {0.5f, 1, 0}).AddComponent<Light>();
  dark._type = Light::Point;
  dark._intensity = 0;
  auto& wide = Object("Far brazier", {40, 1, 0}).AddComponent<Light>();
  wide._type = Light::Point;
  wide._range = 100;  // far away but reaching over the view

  RenderQueue q;
  RenderSystem::BuildQueue(q);
  ASSERT_EQ(q.pointLights.size(), static_cast<size_t>(kMaxPointLights));
  EXPECT_FLOAT_EQ(q.pointLights[0].position.x, 40) << "the brazier's light reaches furthest over the view";
  for (size_t i = 1; i < q.pointLights.size(); ++i) EXPECT_FLOAT_EQ(q.pointLights[i].position.x, (i - 1) * 3.f);
  ExpectNear(q.pointLights[1].color, Vec3(2, 1.94f, 1.84f), 1e-4f);
}

// The repeat seam: stepping across the tile's edge changes the pattern no more than a step inside.
float LargestStep(const std::vector<uint8_t>& p, bool acrossSeam) {
  constexpr int n = BuiltinTextures::kDetailSize;
  float largest = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n - 1; ++x) {
      const int a = acrossSeam ? n - 1 : x, b = acrossSeam ? 0 : x + 1;
      largest = std::max(largest, static_cast<float>(std::abs(p[(y * n + a) * 4 + 3] - p[(y * n + b) * 4 + 3])));
      if (acrossSeam) break;
    }
  return largest;
}

TEST(DetailPatternTest, PatternsRepeatWithoutSeamsAndDarkenTheirJoints) {
  constexpr int n = BuiltinTextures::kDetailSize;
  for (int32_t kind : {Material::Flagstones, Material::Bricks, Material::Planks, Material::RoughStone}) {
    SCOPED_TRACE(kind);
    const std::vector<uint8_t> pixels = BuiltinTextures::DetailPixels(kind);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(n * n * 4));
    EXPECT_EQ(pixels, BuiltinTextures::DetailPixels(kind)) << "the same pattern on every run";
    EXPECT_LE(LargestStep(pixels, true), LargestStep(pixels, false) + 1);
    int tilted = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) tilted += pixels[i + 2] < 250;
    EXPECT_GT(tilted, n * n / 20) << "the pattern has relief";
  }
  // Flagstones: the joint at the tile's edge is dark, a stone's face in the middle of a quarter light.
  const std::vector<uint8_t> flags = BuiltinTextures::DetailPixels(Material::Flagstones);
  const auto tone = [&](int x, int y) { return flags[(y * n + x) * 4 + 3]; };
  EXPECT_LT(tone(0, n / 4), 90);
  EXPECT_GT(tone(n / 4, n / 4), 120);
}

}  // namespace
}  // namespace eng::test
