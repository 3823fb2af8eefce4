// A countdown: a duration and the time left. Owners tick it themselves (frame time, fixed
// step or unscaled time, as their loop needs); nothing ticks it behind their back.
#pragma once

#include "engine/assets/Fields.h"

namespace Bravik::Tools {

class Timer {
 public:
  Timer() = default;
  // Duration `time` seconds, not running.
  explicit Timer(float time) : _time(time) {}

  float Time() const { return _time; }
  float CurrentTime() const { return _currentTime; }
  bool Running() const { return _currentTime > 0; }

  // The duration becomes `time`; with `reset` the countdown restarts from it too.
  void SetTime(float time, bool reset);
  // Restarts the countdown from the full duration.
  void Reset() { _currentTime = _time; }
  // Stops the countdown (nothing left).
  void Clear() { _currentTime = 0; }

  // Counts down by the scaled frame time. True once nothing is left, and on every later tick.
  bool Tick();
  // As Tick(), restarting from the full duration on expiry when `autoReset` (overshoot dropped).
  bool Tick(bool autoReset);
  bool Tick(float deltaTime);
  bool Tick(float deltaTime, bool autoReset);

  ENG_FIELDS(_time, _currentTime)

 private:
  float _time = 0;         // seconds
  float _currentTime = 0;  // seconds left; goes below 0 when ticked past expiry
};

}  // namespace Bravik::Tools
