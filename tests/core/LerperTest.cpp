/*
 * Steps a Lerper frame by frame and compares its value with hand-computed points along a leg, the
 * run from the current value to a target. Drive runs a frame and then calls SetValue, so each call
 * advances the leg by one frame of 1/64 s. At speed 1 a leg therefore lasts 64 frames, and the
 * tests can name the frame on which Finished turns true. Records that use angles or a curve are
 * filled from JSON.
 */
#include "core/tools/Lerper.h"

#include "UtilityTestSupport.h"
#include "core/tools/CurveAsset.h"

#include <gtest/gtest.h>

namespace Bravik::Tools {
namespace {

class LerperTest : public test::FrameTest {
 protected:
  // Runs `frames` frames, calling SetValue(target) once in each like an owner's Update.
  float Drive(Lerper& lerper, float target, int frames, float speed = 1) {
    float value = 0;
    for (int i = 0; i < frames; ++i) {
      engine().RunFrame();
      value = lerper.SetValue(target, speed);
    }
    return value;
  }
};

TEST_F(LerperTest, LegReachesTargetAndStays) {
  Lerper lerper(1);
  EXPECT_FLOAT_EQ(Drive(lerper, 10, 32), 5);
  EXPECT_FALSE(lerper.Finished());
  EXPECT_FLOAT_EQ(Drive(lerper, 10, 32), 10);
  EXPECT_TRUE(lerper.Finished());
  EXPECT_FLOAT_EQ(Drive(lerper, 10, 10), 10);
}

TEST_F(LerperTest, NewTargetRestartsFromCurrentValue) {
  Lerper lerper(1);
  Drive(lerper, 10, 32);  // halfway: 5
  engine().RunFrame();
  // The call that brings the new target already advances the new leg by one frame: 5 + 15/64 =
  // 5.234375.
  EXPECT_FLOAT_EQ(lerper.SetValue(20), 5 + 15 * kFrame);
  EXPECT_FALSE(lerper.Finished());
  // One frame has gone by above, so 62 more make 63 of 64, just short of the end; the next one
  // lands on 20.
  EXPECT_FLOAT_EQ(Drive(lerper, 20, 62), 5 + 15 * (63 * kFrame));
  EXPECT_FLOAT_EQ(Drive(lerper, 20, 1), 20);
  EXPECT_TRUE(lerper.Finished());
}

TEST_F(LerperTest, LegLengthFollowsSpeedsAndScaledTime) {
  struct Case {
    float speed, callSpeed, timeScale;
    int framesToFinish;
  };
  const Case cases[] = {
      {1, 1, 1, 64},
      {2, 1, 1, 32},     // speed 2: half a second
      {2, 0.5f, 1, 64},  // the call's speed multiplies the record's
      {1, 1, 0.5f, 128}, // game time, not real time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " x " << c.callSpeed << " at scale " << c.timeScale);
    Restart();
    eng::Time::SetTimeScale(c.timeScale);
    Lerper lerper(c.speed);
    // Stops one frame early to pin the exact end. With speeds 2 x 0.5 the leg lasts 64 frames: 63
    // run here and the last one below.
    Drive(lerper, 8, c.framesToFinish - 1, c.callSpeed);
    EXPECT_FALSE(lerper.Finished());
    EXPECT_FLOAT_EQ(Drive(lerper, 8, 1, c.callSpeed), 8);
    EXPECT_TRUE(lerper.Finished());
  }
}

TEST_F(LerperTest, AnglesTakeTheShortWayThroughZero) {
  Lerper lerper;
  test::ReadJson(R"({"_speed": 1, "_angles": true, "_currentValue": 350, "_targetValue": 350, "_time": 1})", lerper);
  for (int frame = 1; frame <= 64; ++frame) {
    engine().RunFrame();
    const float value = lerper.SetValue(10);
    // From 350 to 10 the short way is +20, and the result isn't wrapped back to 0..360, so the leg
    // climbs from 350 to 370.
    ASSERT_GE(value, 350) << "frame " << frame;
    ASSERT_LE(value, 370) << "frame " << frame;
    if (frame == 32) {
      EXPECT_FLOAT_EQ(value, 360);  // 0 degrees, not 180
    }
  }
  EXPECT_TRUE(lerper.Finished());
}

TEST_F(LerperTest, CurveModeBlendsByTheCurveUnclamped) {
  // k = 2 × progress: the value reaches the target halfway and overshoots to twice the leg.
  const char* linear = R"("_useCurve": true, "_curve": {"_curve": [[0, 0, 2, 2], [1, 2, 2, 2]]})";
  struct Case {
    const char* extra;
    float target, atQuarter, atThreeQuarters, atEnd;
  };
  const Case cases[] = {
      {"", 10, 5, 15, 20},
      {R"(, "_angles": true, "_currentValue": 350, "_targetValue": 350, "_time": 1)", 10, 360, 380, 390},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    Restart();
    Lerper lerper;
    test::ReadJson(std::string("{") + linear + c.extra + "}", lerper);
    // After 16 of 64 frames k is 0.5: 0 + 10 x 0.5 = 5, or for angles 350 + 20 x 0.5 = 360. At 48
    // frames k is 1.5, which gives 15 and 380.
    EXPECT_NEAR(Drive(lerper, c.target, 16), c.atQuarter, 1e-4);
    EXPECT_NEAR(Drive(lerper, c.target, 32), c.atThreeQuarters, 1e-4);
    EXPECT_NEAR(Drive(lerper, c.target, 16), c.atEnd, 1e-4);
    // The leg ends by time and not by value: it is finished although the value lies beyond the
    // target, and later frames hold it there.
    EXPECT_TRUE(lerper.Finished());
    EXPECT_NEAR(Drive(lerper, c.target, 4), c.atEnd, 1e-4);
  }
}

// The difference is wrapped before it is scaled by t, and the sum is left unwrapped. From 0 to 190
// the step is -170, so t = 1 gives -170; from 720 to 10 it is +10, which gives 730. A t outside
// 0..1 extrapolates: -30 to 30 at -1 is -30 - 60 = -90.
TEST(LerperAngleTest, LerpAngleUnclampedUsesTheSignedShortestDifference) {
  struct Case {
    float a, b, t, expected;
  };
  const Case cases[] = {
      {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0},  {0, 180, 1, 180},   {0, 190, 1, -170},
      {0, 90, 2, 180},      {720, 10, 1, 730},   {-30, 30, -1, -90},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Lerper::LerpAngleUnclamped(c.a, c.b, c.t), c.expected) << c.a << " -> " << c.b << " at " << c.t;
}

}  // namespace
}  // namespace Bravik::Tools
