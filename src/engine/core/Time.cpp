/*
 * Supplies wall-clock seconds counted from the clock's construction, and restores the shared time
 * state to its start-up values.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace eng {
namespace {
double SteadySeconds() {
  using namespace std::chrono;
  // A steady clock never runs backwards, unlike system time.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

WallClock::WallClock() : _origin(SteadySeconds()) {}

double WallClock::Now() { return SteadySeconds() - _origin; }

void Time::Reset() {
  _deltaTime = _unscaledDeltaTime = 0;
  _fixedDeltaTime = 0.02f;
  _timeScale = 1;
  _time = _fixedTime = _unscaledTime = 0;
  _frameCount = 0;
  _targetFrameRate = -1;
  _inFixedStep = false;
}

}  // namespace eng
