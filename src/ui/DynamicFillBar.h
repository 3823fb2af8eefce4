// A bar drawn by a filled image, with a trace image behind it that keeps showing the lost part
// for a moment after a drop and then drains down to the bar.
#pragma once

#include "engine/assets/References.h"
#include "engine/ui/Image.h"
#include "ui/DynamicBarBase.h"

namespace Bravik::UI {

class DynamicFillBar : public DynamicBarBase {
 public:
  eng::ObjectRef<eng::Image> _fillBar;
  eng::ObjectRef<eng::Image> _emptyTrace;
  float _emptyTraceDelay = 0;  // seconds the lost part stays shown
  float _emptyTraceSpeed = 1;  // fill per second while draining; also counts the delay down
  eng::ObjectRef<eng::Image> _fillTrace;  // authored for a rising trace; not driven yet
  ENG_FIELDS_BASE(DynamicBarBase, _fillBar, _emptyTrace, _emptyTraceDelay, _emptyTraceSpeed, _fillTrace)

  float TraceTimer() const { return _traceTimer; }

 protected:
  void OnVisualChange() override;
  void InternalSetValue(float v) override;
  void UpdateRoutine() override;

 private:
  float _traceTimer = 0;
};

}  // namespace Bravik::UI
