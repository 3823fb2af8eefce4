/*
 * Counts the time left down by subtraction, with every Tick overload ending in the plain float
 * one.
 */
#include "core/tools/Timer.h"

#include "engine/core/Time.h"

namespace Bravik::Tools {

void Timer::SetTime(float time, bool reset) {
  _time = time;
  if (reset) _currentTime = time;
}

bool Timer::Tick() { return Tick(eng::Time::DeltaTime()); }

bool Timer::Tick(bool autoReset) { return Tick(eng::Time::DeltaTime(), autoReset); }

bool Timer::Tick(float deltaTime) {
  _currentTime -= deltaTime;
  return _currentTime <= 0;
}

bool Timer::Tick(float deltaTime, bool autoReset) {
  if (!Tick(deltaTime)) return false;
  // With duration 2 and 0.1 left, a 0.3 tick restarts at 2, not 1.8.
  if (autoReset) _currentTime = _time;
  return true;
}

}  // namespace Bravik::Tools
