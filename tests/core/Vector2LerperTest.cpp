/*
 * Tests the two-component counterpart of Lerper with the same 1/64 s frames: Drive runs a frame,
 * then passes the target to SetValue. Besides the plain leg it covers the distance below which a
 * changed target is ignored, and curves that leave the range 0..1.
 */
#include "core/tools/Vector2Lerper.h"

#include "UtilityTestSupport.h"
#include "core/tools/CurveAsset.h"

#include <gtest/gtest.h>

namespace Bravik::Tools {
namespace {

class Vector2LerperTest : public test::FrameTest {
 protected:
  eng::Vec2 Drive(Vector2Lerper& lerper, eng::Vec2 target, int frames) {
    eng::Vec2 value{0};
    for (int i = 0; i < frames; ++i) {
      engine().RunFrame();
      value = lerper.SetValue(target);
    }
    return value;
  }
};

TEST_F(Vector2LerperTest, LegMovesEachComponentAndStays) {
  Vector2Lerper lerper(1);
  EXPECT_EQ(Drive(lerper, {10, -4}, 32), eng::Vec2(5, -2));
  EXPECT_EQ(Drive(lerper, {10, -4}, 32), eng::Vec2(10, -4));
  EXPECT_EQ(Drive(lerper, {10, -4}, 8), eng::Vec2(10, -4));
}

TEST_F(Vector2LerperTest, TargetsWithinTheThresholdDoNotRestartTheLeg) {
  struct Case {
    float nudgedX;
    bool restarts;
  };
  const Case cases[] = {
      {10.0f, false},
      {10.000003f, false},  // squared distance ~1e-11
      {10.0001f, true},     // squared distance ~1e-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nudgedX);
    Restart();
    Vector2Lerper lerper(1);
    Drive(lerper, {10, 0}, 32);  // halfway: (5, 0)
    engine().RunFrame();
    const eng::Vec2 value = lerper.SetValue({c.nudgedX, 0});
    // A restarted leg is one frame in, 5 + 5.0001/64 or about 5.078. An undisturbed one is at
    // frame 33 of 64, 10 x 33/64 = 5.15625, so the two outcomes are easy to tell apart.
    const float expected = c.restarts ? 5 + (c.nudgedX - 5) * kFrame : 10 * (33 * kFrame);
    EXPECT_NEAR(value.x, expected, 1e-5);
  }
}

TEST_F(Vector2LerperTest, DefaultCurveIsFlatAtOne) {
  // Switching the curve on without authoring one jumps straight to the target.
  Vector2Lerper lerper;
  test::ReadJson(R"({"_useCurve": true})", lerper);
  // One frame is enough, because a curve value of 1 means the whole leg whatever the progress.
  EXPECT_EQ(Drive(lerper, {4, 2}, 1), eng::Vec2(4, 2));
}

TEST_F(Vector2LerperTest, CurveModeIsNotClamped) {
  Vector2Lerper lerper;
  test::ReadJson(R"({"_useCurve": true, "_curve": {"_curve": [[0, 0, 2, 2], [1, 2, 2, 2]]}})", lerper);
  // 48 of 64 frames is progress 0.75, doubled by the curve: 10 x 1.5 = 15 and 4 x 1.5 = 6.
  const eng::Vec2 value = Drive(lerper, {10, 4}, 48);  // k = 1.5
  EXPECT_NEAR(value.x, 15, 1e-4);
  EXPECT_NEAR(value.y, 6, 1e-4);
}

}  // namespace
}  // namespace Bravik::Tools
