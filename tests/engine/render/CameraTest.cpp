/*
 * Fixes the conventions that join world, screen and texture space. Camera cases project world
 * points to the screen and take them back through rays and unprojection, while the material case
 * computes atlas rectangles without drawing. Screen x grows to the right, screen y grows upwards,
 * and z carries the distance along the view.
 */
#include "RenderFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace eng::test {
namespace {

class CameraTest : public RenderTest {};

TEST_F(CameraTest, GameAxesLandWhereThePlayerExpectsThem) {
  auto& cam = Object("Camera").AddComponent<Camera>();  // at the origin, looking along +z
  struct Case {
    Vec3 world;
    int dx, dy;  // sign of the offset from the screen centre
  };
  const Case cases[] = {{{0, 0, 5}, 0, 0}, {{1, 0, 5}, 1, 0}, {{-1, 0, 5}, -1, 0}, {{0, 1, 5}, 0, 1}, {{0, -1, 5}, 0, -1}};
  for (const Case& c : cases) {
    const Vec3 s = cam.WorldToScreenPoint(c.world);
    // Offsets below a thousandth of a pixel count as centred, so rounding does not turn a 0 into a
    // sign.
    auto sign = [](float v) { return std::abs(v) < 1e-3f ? 0 : (v > 0 ? 1 : -1); };
    EXPECT_EQ(sign(s.x - 160), c.dx) << c.world.x << "," << c.world.y;
    EXPECT_EQ(sign(s.y - 120), c.dy) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.z, 5, 1e-4f) << "z is the distance along the view";
  }
  // A top-down camera turned by a positive yaw of 90 degrees looks along +x.
  cam.GetTransform().SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(cam.WorldToScreenPoint({5, 0, 0}).x, 160, 1e-3f);
  // A point straight behind the camera could also project to the centre column, so the sign of z
  // settles the direction.
  EXPECT_GT(cam.WorldToScreenPoint({5, 0, 0}).z, 0);
}

TEST_F(CameraTest, ScreenRaysGoBackThroughTheWorldPoint) {
  auto& cam = Object("Camera", {0, 12, -9}).AddComponent<Camera>();
  cam.GetTransform().LookAt({0, 0, 0});
  for (const Vec3& p : {Vec3(0, 0, 0), Vec3(3, 0, 2), Vec3(-4, 1, -1)}) {
    const Vec3 s = cam.WorldToScreenPoint(p);
    const Ray ray = cam.ScreenPointToRay({s.x, s.y});
    // Projects the point onto the ray to get its distance along it, which relies on the ray
    // direction having unit length.
    const float t = glm::dot(p - ray.origin, ray.direction);
    EXPECT_LT(Math::Distance(ray.GetPoint(t), p), 1e-3f);
    EXPECT_LT(Math::Distance(cam.ScreenToWorldPoint(s), p), 1e-2f);
  }
}

TEST(MaterialTest, AtlasTilesAndOffsetsMapTextureCoordinates) {
  Material m;
  m._atlasColumns = 4;
  m._atlasRows = 2;
  struct Case {
    int tile;
    Vec4 expected;
  };
  // The scale is 1/4 by 1/2, and rows count from the top while v grows upwards. Tile 5 is column
  // 1, row 1, giving offset (0.25, 0). Tile 9 wraps past the 8 tiles to tile 1, giving (0.25,
  // 0.5).
  for (const Case& c : {Case{0, {0.25f, 0.5f, 0, 0.5f}}, Case{5, {0.25f, 0.5f, 0.25f, 0}}, Case{9, {0.25f, 0.5f, 0.25f, 0.5f}}}) {
    m._atlasTile = c.tile;
    EXPECT_EQ(m.UvTransform(), c.expected) << c.tile;
  }
  m._atlasTile = 0;
  m.SetTextureOffset("_MainTex", {0.5f, 0.25f});
  // The texture offset is added unscaled to tile 0's own offset of (0, 0.5).
  EXPECT_EQ(m.UvTransform(), Vec4(0.25f, 0.5f, 0.5f, 0.75f));
}

}  // namespace
}  // namespace eng::test
