/*
 * Tests a countdown timer, first with hand-fed seconds and then with the engine's frame time.
 * Reset starts the countdown, Tick subtracts time and reports expiry, and the auto-reset flag
 * starts it again on expiry. A timer that was never reset, or was cleared, isn't running.
 */
#include "core/tools/Timer.h"

#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

namespace Bravik::Tools {
namespace {

TEST(TimerTest, CountsDownAndStaysExpired) {
  Timer timer(1);
  EXPECT_FALSE(timer.Running());
  EXPECT_FLOAT_EQ(timer.Time(), 1);
  EXPECT_FLOAT_EQ(timer.CurrentTime(), 0);

  timer.Reset();
  EXPECT_TRUE(timer.Running());
  EXPECT_FALSE(timer.Tick(0.4f));
  EXPECT_FALSE(timer.Tick(0.4f));
  EXPECT_TRUE(timer.Tick(0.4f));
  // Three ticks left 1 - 1.2 = -0.2; this one goes on to about -0.6.
  EXPECT_TRUE(timer.Tick(0.4f));  // keeps reporting expiry, further below 0
  EXPECT_LT(timer.CurrentTime(), -0.5f);
  EXPECT_FALSE(timer.Running());
}

TEST(TimerTest, AutoResetRestartsWithFullDurationAndDropsOvershoot) {
  Timer timer(1);
  timer.Reset();
  EXPECT_FALSE(timer.Tick(0.75f, true));
  EXPECT_FLOAT_EQ(timer.CurrentTime(), 0.25f);  // no reset before expiry
  // 0.25 - 0.5 is -0.25, but the restart begins at the full 1 and not at 0.75.
  EXPECT_TRUE(timer.Tick(0.5f, true));
  EXPECT_TRUE(timer.Running());
  EXPECT_FLOAT_EQ(timer.CurrentTime(), 1);

  EXPECT_TRUE(timer.Tick(1.5f, false));
  EXPECT_FLOAT_EQ(timer.CurrentTime(), -0.5f);
}

TEST(TimerTest, SetTimeResetAndClear) {
  Timer timer(1);
  timer.Reset();
  timer.Tick(0.25f);

  timer.SetTime(3, false);
  EXPECT_FLOAT_EQ(timer.Time(), 3);
  EXPECT_FLOAT_EQ(timer.CurrentTime(), 0.75f);  // the running countdown is kept

  timer.SetTime(2, true);
  EXPECT_FLOAT_EQ(timer.CurrentTime(), 2);

  timer.Clear();
  EXPECT_FALSE(timer.Running());
  EXPECT_FLOAT_EQ(timer.Time(), 2);
  EXPECT_TRUE(timer.Tick(0.f));  // a cleared timer reads as expired
}

using TimerFrameTest = test::FrameTest;

TEST_F(TimerFrameTest, TickUsesScaledFrameTime) {
  eng::Time::SetTimeScale(0.5f);
  Timer timer(0.25f);
  timer.Reset();
  // 1/128 s of game time per frame: the quarter second runs out on frame 32.
  for (int frame = 1; frame <= 32; ++frame) {
    engine().RunFrame();
    // 32 x 1/128 is exactly 0.25, so reaching 0 already counts as expired.
    ASSERT_EQ(timer.Tick(), frame == 32) << "frame " << frame;
  }
}

TEST_F(TimerFrameTest, TickWithAutoResetRepeatsEveryDuration) {
  Timer timer(0.25f);
  timer.Reset();
  int expiries = 0;
  for (int frame = 1; frame <= 64; ++frame) {
    engine().RunFrame();
    if (timer.Tick(true)) {
      ++expiries;
      // A quarter second is 16 frames of 1/64 s, so expiries fall on frames 16, 32, 48 and 64.
      EXPECT_EQ(frame % 16, 0) << "frame " << frame;
    }
  }
  EXPECT_EQ(expiries, 4);
  EXPECT_TRUE(timer.Running());
}

}  // namespace
}  // namespace Bravik::Tools
