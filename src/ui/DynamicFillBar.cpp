/*
 * Draws the visual value on the fill image and moves the trace image separately: a change puts the
 * trace at the previous value, a drop also starts the delay, and UpdateRoutine then lowers the
 * trace to the new value.
 */
#include "ui/DynamicFillBar.h"

#include <algorithm>

namespace Bravik::UI {

void DynamicFillBar::OnVisualChange() {
  if (_fillBar) _fillBar->SetFillAmount(VisualValuePercent());
}

void DynamicFillBar::InternalSetValue(float v) {
  float before = _value;
  DynamicBarBase::InternalSetValue(v);
  if (_value == before) return;
  if (_emptyTrace) _emptyTrace->SetFillAmount(PreviousValuePercent());
  _traceTimer = _value < before ? _emptyTraceDelay : 0;
}

void DynamicFillBar::UpdateRoutine() {
  DynamicBarBase::UpdateRoutine();
  float dt = DeltaTime();
  if (_traceTimer > 0) {
    // The delay shrinks with the speed: a delay of 1 at speed 2 lasts half a second.
    _traceTimer -= dt * _emptyTraceSpeed;
    return;
  }
  if (!_emptyTrace) return;
  float target = ValuePercent();
  float trace = _emptyTrace->FillAmount();
  if (trace > target)
    _emptyTrace->SetFillAmount(std::max(target, trace - dt * _emptyTraceSpeed));
  else
    _emptyTrace->SetFillAmount(std::min(VisualValuePercent(), target));
}

}  // namespace Bravik::UI
