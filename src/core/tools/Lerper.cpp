/*
 * Keeps progress, start and target between calls, so that each call advances one leg and blends
 * from its start.
 */
#include "core/tools/Lerper.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace Bravik::Tools {

float Lerper::SetValue(float target, float speed) {
  // Exact comparison on purpose: any other target starts a new leg.
  if (target == _targetValue) {
    if (_time >= 1) return _currentValue;
  } else {
    _targetValue = target;
    _time = 0;
    _startValue = _currentValue;
  }
  _time += eng::Time::DeltaTime() * _speed * speed;

  float value;
  if (_useCurve) {
    // Progress may pass 1 on the last step, so the curve's value there decides where the leg
    // rests.
    const float k = _curve.Evaluate(_time);
    value = _angles ? LerpAngleUnclamped(_startValue, _targetValue, k)
                    : eng::Math::LerpUnclamped(_startValue, _targetValue, k);
  } else {
    value = _angles ? eng::Math::LerpAngle(_startValue, _targetValue, _time)
                    : eng::Math::Lerp(_startValue, _targetValue, _time);
  }
  _currentValue = value;
  return value;
}

// From 350 to 10 at 0.5 the difference is 20, giving 360.
float Lerper::LerpAngleUnclamped(float a, float b, float t) { return a + eng::Math::DeltaAngle(a, b) * t; }

}  // namespace Bravik::Tools
