// A value that moves toward a target over time, linearly or along an authored curve,
// optionally as an angle in degrees (the short way round). The owner calls SetValue once a
// frame; a new target starts a new leg from wherever the value is now.
#pragma once

#include "core/tools/AdvanceAnimationCurve.h"
#include "engine/assets/Fields.h"

namespace Bravik::Tools {

class Lerper {
 public:
  Lerper() = default;
  explicit Lerper(float speed) : _speed(speed) {}
  Lerper(float speed, bool angles) : _speed(speed), _angles(angles) {}

  // The leg is over (further calls with the same target return the value unchanged).
  bool Finished() const { return _time >= 1; }

  float SetValue(float target) { return SetValue(target, 1); }
  // Advances the leg by the scaled frame time × _speed × `speed`; returns the new value.
  float SetValue(float target, float speed);

  // a + the signed shortest difference from a to b (degrees) × t, t not clamped.
  static float LerpAngleUnclamped(float a, float b, float t);

  ENG_FIELDS(_speed, _curve, _useCurve, _angles, _currentValue, _startValue, _targetValue, _time)

 private:
  float _speed = 1;  // legs per second
  AdvanceAnimationCurve _curve;  // progress (0..1 over the leg) to blend factor, not clamped
  bool _useCurve = false;
  bool _angles = false;  // degrees; results are not wrapped into [0, 360)
  float _currentValue = 0;
  float _startValue = 0;
  float _targetValue = 0;
  float _time = 0;  // progress of the leg; 1 or more when finished
};

}  // namespace Bravik::Tools
