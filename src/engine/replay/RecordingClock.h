// The clock of a recorded run. It advances by one step per frame, as the simulated clock does, so
// a replay that feeds the same steps to a SimulatedClock sees the very same times. Headless, the
// step is the fixed frame time (the run is the one it would be unrecorded); in a window it is the
// wall clock's frame time rounded to a tenth of a millisecond, so that the log repeats steps.
#pragma once

#include "engine/core/Time.h"

namespace eng::replay {

class RecordingClock final : public Clock {
 public:
  // `wall`: the window's clock (not owned), or null for a headless run of `fixedStep` frames.
  RecordingClock(Clock* wall, double fixedStep);
  double Now() override;
  // Frame pacing waits on the wall clock; headless it means nothing.
  void WaitUntil(double t) override;
  // The step of the frame that last read Now().
  double LastStep() const { return _step; }

 private:
  Clock* _wall;
  double _wallLast = 0;
  double _step;
  double _now = 0;
};

}  // namespace eng::replay
