/*
 * Blends a 2D value toward its target, restarting from the current value when the target moves.
 */
#include "core/tools/Vector2Lerper.h"

#include "engine/core/Time.h"

namespace Bravik::Tools {
namespace {
// Squared distance under which a target is the same target.
constexpr float kSameTargetSqr = 1e-10f;
}  // namespace

Vector2Lerper::Vector2Lerper(float speed)
    : _speed(speed), _curve(eng::Curve::Constant(1, 0, 1), 1), _useCurve(false) {}

eng::Vec2 Vector2Lerper::SetValue(const eng::Vec2& target, float speed) {
  const eng::Vec2 change = target - _targetValue;
  // Compares with the stored target, so slow drift adds up until it starts a new leg.
  if (glm::dot(change, change) < kSameTargetSqr) {
    if (_time >= 1) return _currentValue;
  } else {
    _targetValue = target;
    _time = 0;
    _startValue = _currentValue;
  }
  _time += eng::Time::DeltaTime() * _speed * speed;

  // Only the linear path is clamped; a curve may overshoot the target.
  const float k = _useCurve ? _curve.Evaluate(_time) : eng::Math::Clamp01(_time);
  _currentValue = _startValue + (_targetValue - _startValue) * k;
  return _currentValue;
}

}  // namespace Bravik::Tools
