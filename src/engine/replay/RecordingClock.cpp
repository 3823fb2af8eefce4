#include "engine/replay/RecordingClock.h"

#include <cmath>

namespace eng::replay {
namespace {
constexpr double kQuantum = 1e-4;
}

RecordingClock::RecordingClock(Clock* wall, double fixedStep) : _wall(wall), _step(fixedStep) {}

double RecordingClock::Now() {
  if (_wall) {
    const double wall = _wall->Now();
    _step = std::round((wall - _wallLast) / kQuantum) * kQuantum;
    _wallLast = wall;
  }
  // The simulated clock's own sum, so that a replay through one repeats these times exactly.
  return _now += _step;
}

void RecordingClock::WaitUntil(double t) {
  if (_wall) _wall->WaitUntil(_wallLast + (t - _now));
}

}  // namespace eng::replay
