/*
 * Holds a target value and a drawn value that chases it. The setters here run EnsureInit first,
 * then the virtual Internal methods, which concrete bars can override. Each update moves the drawn
 * value one step and calls OnVisualChange to redraw, until the two are equal.
 */
#include "ui/DynamicBarBase.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Bravik::UI {

void DynamicBarBase::Init() {
  if (_init) return;
  // Set before the hooks below run, so a setter called from InternalInit does not start Init
  // again.
  _init = true;
  _value = std::clamp(_value, std::min(_minValue, _maxValue), std::max(_minValue, _maxValue));
  _previousValue = _value;
  _visualValue = _value;
  InternalInit();
  OnVisualChange();
}

void DynamicBarBase::SetMinValue(float v) {
  EnsureInit();
  InternalSetMinValue(v);
}

void DynamicBarBase::SetMaxValue(float v) {
  EnsureInit();
  InternalSetMaxValue(v);
}

void DynamicBarBase::SetValue(float v) {
  EnsureInit();
  InternalSetValue(v);
}

void DynamicBarBase::SetVisualValue(float v) {
  EnsureInit();
  _visualValue = v;
  OnVisualChange();
}

float DynamicBarBase::DeltaTime() const {
  return _unescaledDeltaTime ? eng::Time::UnscaledDeltaTime() : eng::Time::DeltaTime();
}

void DynamicBarBase::InternalSetValue(float v) {
  if (v == _value) return;
  // A range set the wrong way round still clamps to its span rather than crashing std::clamp.
  v = std::clamp(v, std::min(MinValue(), MaxValue()), std::max(MinValue(), MaxValue()));
  // With a range of 0 to 1 and a value of 1, setting 5 clamps to 1 and ends here without events.
  if (v == _value) return;
  // Fired before _value is written: a handler calling Value() still reads the old value and gets
  // the new one as its argument.
  if (v > _value && _onFill.HasSubscribers()) _onFill.Invoke(v);
  if (v < _value && _onEmpty.HasSubscribers()) _onEmpty.Invoke(v);
  _previousValue = _value;
  _value = v;
  if (_onValueChange.HasSubscribers()) _onValueChange.Invoke(_value);
}

void DynamicBarBase::InternalSetMinValue(float v) {
  if (v == _minValue) return;
  _minValue = v;
  OnVisualChange();
}

void DynamicBarBase::InternalSetMaxValue(float v) {
  if (v == _maxValue) return;
  _maxValue = v;
  OnVisualChange();
}

void DynamicBarBase::VisualRoutine() {
  float dt = DeltaTime();
  // From 1 towards 0.95 at speed 1 and dt 0.1, the raw step gives 0.9 and std::max holds it at
  // 0.95.
  if (_visualValue > _value)
    _visualValue = std::max(_value, _visualValue - dt * _emptySpeed);
  else
    _visualValue = std::min(_value, _visualValue + dt * _fillSpeed);
  OnVisualChange();
}

void DynamicBarBase::UpdateRoutine() {
  EnsureInit();
  if (_visualValue != _value) VisualRoutine();
}

}  // namespace Bravik::UI
