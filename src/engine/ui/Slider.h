// A value between a minimum and a maximum, set by pressing or dragging along the slider (at
// once: no drag threshold). Whole numbers rounds the value. The fill rectangle stretches from
// the start to the value and the handle sits at the value (both by anchors, inside their parent).
// OnValueChanged fires only when the value really changes.
#pragma once

#include "engine/assets/Actions.h"
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace eng {



class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  ObjectRef<RectTransform> _fillRect;
  ObjectRef<RectTransform> _handleRect;
  Direction _direction = Direction::LeftToRight;
  float _minValue = 0;
  float _maxValue = 1;
  bool _wholeNumbers = false;
  float _value = 0;
  ActionList _onValueChanged;  // authored calls, given the new value unless they name one
  ENG_FIELDS_BASE(Selectable, _fillRect, _handleRect, _direction, _minValue, _maxValue, _wholeNumbers, _value,
                  _onValueChanged)

  Event<float> OnValueChanged;

  float Value() const { return _value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  void Awake() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateFromPointer(const Vec2& screen);
  int Axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
  bool Reversed() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
};

}  // namespace eng
