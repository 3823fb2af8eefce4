// A value bar: the value changes at once, the drawn (visual) value follows it at the fill or
// empty speed every frame. Concrete bars decide how the visual value is drawn.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Bravik::UI {

class DynamicBarBase : public eng::Component {
 public:
  float _minValue = 0;
  float _maxValue = 1;
  float _value = 0;
  float _fillSpeed = 1;   // units per second while the visual value rises
  float _emptySpeed = 1;  // units per second while it falls
  bool _unescaledDeltaTime = false;  // real time: keeps moving while the game is paused
  ENG_FIELDS(_minValue, _maxValue, _value, _fillSpeed, _emptySpeed, _unescaledDeltaTime)

  eng::Event<float> _onValueChange;
  eng::Event<float> _onEmpty;  // the value went down
  eng::Event<float> _onFill;   // the value went up

  virtual float MinValue() const { return _minValue; }
  virtual void SetMinValue(float v);
  virtual float MaxValue() const { return _maxValue; }
  virtual void SetMaxValue(float v);
  virtual float FillSpeed() const { return _fillSpeed; }
  virtual void SetFillSpeed(float v) { _fillSpeed = v; }
  virtual float EmptySpeed() const { return _emptySpeed; }
  virtual void SetEmptySpeed(float v) { _emptySpeed = v; }

  float Value() const { return InternalGetValue(); }
  void SetValue(float v);
  float PreviousValue() const { return _previousValue; }
  float VisualValue() const { return _visualValue; }
  // Jumps the drawn value to the value (a bar appearing with its character).
  void SetVisualValue(float v);
  float DeltaTime() const;
  float VisualValuePercent() const { return Percent(_visualValue); }
  float ValuePercent() const { return Percent(_value); }
  float PreviousValuePercent() const { return Percent(_previousValue); }

  void Init();
  virtual void Empty() { SetValue(MinValue()); }
  virtual void Fill() { SetValue(MaxValue()); }

  void Awake() override { Init(); }
  void Update() override { UpdateRoutine(); }

 protected:
  virtual void InternalInit() {}
  virtual void InternalSetValue(float v);
  virtual float InternalGetValue() const { return _value; }
  virtual void InternalSetMinValue(float v);
  virtual void InternalSetMaxValue(float v);
  virtual void OnVisualChange() {}
  virtual void VisualRoutine();
  virtual void UpdateRoutine();

  float Percent(float v) const { return _maxValue != 0 ? v / _maxValue : 0; }
  void EnsureInit() {
    if (!_init) Init();
  }

  float _previousValue = 0;
  float _visualValue = 0;
  bool _init = false;
};

}  // namespace Bravik::UI
