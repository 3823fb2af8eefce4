// A 2-vector that moves toward a target over time, linearly or along an authored curve.
// Same legs as Lerper; a target within 1e-5 of the current target counts as unchanged.
#pragma once

#include "core/tools/AdvanceAnimationCurve.h"
#include "engine/assets/Fields.h"
#include "engine/core/Math.h"

namespace Bravik::Tools {

class Vector2Lerper {
 public:
  // Speed 1; see Vector2Lerper(speed).
  Vector2Lerper() : Vector2Lerper(1) {}
  // The curve starts flat at 1 over [0, 1] (so a curve switched on alone jumps to the target).
  explicit Vector2Lerper(float speed);

  eng::Vec2 SetValue(const eng::Vec2& target) { return SetValue(target, 1); }
  // Advances the leg by the scaled frame time × _speed × `speed`; returns the new value.
  eng::Vec2 SetValue(const eng::Vec2& target, float speed);

  ENG_FIELDS(_speed, _curve, _useCurve, _currentValue, _startValue, _targetValue, _time)

 private:
  float _speed = 1;  // legs per second
  AdvanceAnimationCurve _curve;
  bool _useCurve = false;
  eng::Vec2 _currentValue{0};
  eng::Vec2 _startValue{0};
  eng::Vec2 _targetValue{0};
  float _time = 0;  // progress of the leg; 1 or more when finished
};

}  // namespace Bravik::Tools
