#include "engine/replay/RecordingClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace eng::replay {
namespace {

// A wall clock whose frames jitter as a real one's do.
class JitteryClock final : public Clock {
 public:
  double Now() override { return _now += 0.0166 + 0.00037 * (++_frame % 5); }
  void WaitUntil(double t) override { waitedFor.push_back(t); }
  std::vector<double> waitedFor;

 private:
  double _now = 3.25;  // a wall clock starts anywhere
  int _frame = 0;
};

// A replay feeds the recorded steps to a simulated clock; the times must be the very same.
TEST(RecordingClockTest, ASimulatedClockFedTheRecordedStepsRepeatsEveryTime) {
  JitteryClock wall;
  RecordingClock windowed(&wall, 1.0 / 60);
  RecordingClock headless(nullptr, 1.0 / 60);
  SimulatedClock replayWindowed, replayHeadless(1.0 / 60), unrecorded(1.0 / 60);
  for (int frame = 0; frame < 5000; ++frame) {
    const double recorded = windowed.Now();
    replayWindowed.SetFrameTime(windowed.LastStep());
    ASSERT_EQ(replayWindowed.Now(), recorded) << "frame " << frame;
    // Headless, recording changes nothing: the run is the one it would have been.
    const double fixed = headless.Now();
    ASSERT_EQ(unrecorded.Now(), fixed);
    replayHeadless.SetFrameTime(headless.LastStep());
    ASSERT_EQ(replayHeadless.Now(), fixed);
  }
}

TEST(RecordingClockTest, WindowStepsAreRoundedSoThatTheLogRepeatsThem) {
  JitteryClock wall;
  RecordingClock clock(&wall, 1.0 / 60);
  std::vector<double> steps;
  for (int frame = 0; frame < 50; ++frame) {
    clock.Now();
    if (frame > 0) steps.push_back(clock.LastStep());
  }
  std::sort(steps.begin(), steps.end());
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  EXPECT_EQ(steps.size(), 5u);  // the five jitters, no rounding noise
  EXPECT_NEAR(steps.front(), 0.0166, 1e-12);
}

TEST(RecordingClockTest, PacingWaitsOnTheWallClockInItsOwnTime) {
  JitteryClock wall;
  RecordingClock clock(&wall, 1.0 / 60);
  const double now = clock.Now();
  clock.WaitUntil(now + 0.01);
  ASSERT_EQ(wall.waitedFor.size(), 1u);
  EXPECT_NEAR(wall.waitedFor[0], 3.25 + 0.0166 + 0.00037 + 0.01, 1e-9);
}

}  // namespace
}  // namespace eng::replay
