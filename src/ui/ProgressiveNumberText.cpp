/*
 * Counts a text towards a number: SetText passes whole numbers to SetValue, which sets the target
 * and direction, and Update then moves the value there frame by frame. Show writes through the
 * base class's SetText, because the override would parse the digits and start another count.
 * Update does nothing while no count runs.
 */
#include "ui/ProgressiveNumberText.h"

#include "engine/core/Time.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Bravik::UI {

void ProgressiveNumberText::SetText(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  // The whole string must parse as an int32: "12" counts, while "12 gold", "+5" or an overflowing
  // number is shown as text.
  if (text.empty() || error != std::errc{} || last != end) {
    eng::Text::SetText(text);
    return;
  }
  SetValue(value);
}

void ProgressiveNumberText::SetValue(int32_t value) {
  const auto v = static_cast<float>(value);
  const bool first = _firstValue;
  _firstValue = false;
  if (v == _currentValue && !_updating) {
    // Already there; the text may still be the authored placeholder.
    if (first) Show(v);
    return;
  }
  if (first && _firstValueInstant) {
    _currentValue = _targetValue = v;
    _updating = false;
    Show(v);
    return;
  }
  _increasing = _currentValue < v;
  _targetValue = v;
  if (!_updating) _currentExtraSpeed = 0;
  _updating = true;
}

void ProgressiveNumberText::Update() {
  if (!_updating) return;
  const float dt = eng::Time::DeltaTime();
  const float sign = _increasing ? 1.f : -1.f;
  _currentExtraSpeed += dt * _extraSpeedByTime * sign;
  // The extra speed is added per frame: from rest with dt 0.5, _speed 1 and _extraSpeedByTime 2,
  // the value moves 1 + 0.5 = 1.5.
  _currentValue += _currentExtraSpeed + dt * _speed * sign;
  if (_increasing ? _currentValue >= _targetValue : _currentValue <= _targetValue) {
    _currentValue = _targetValue;
    _updating = false;
  }
  Show(_currentValue);
}

void ProgressiveNumberText::Show(float value) {
  // Truncated towards zero, so 7.9 still shows 7 and the tick waits for 8.
  const float shown = _floatValues ? value : std::trunc(value);
  if (shown != _realCurrentValue) {
    _realPreviousValue = _realCurrentValue;
    _realCurrentValue = shown;
    _changeAudio.Play();
  }
  if (_floatValues) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(shown));
    eng::Text::SetText(buffer);
  } else {
    eng::Text::SetText(std::to_string(static_cast<int64_t>(shown)));
  }
}

}  // namespace Bravik::UI
