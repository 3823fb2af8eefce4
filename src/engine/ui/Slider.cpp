/*
 * Every later change of the value goes through Set, which limits it, stores it, moves the fill and
 * handle anchors and then tells the listeners. A pointer position becomes a fraction of the track,
 * then a value, and takes the same path.
 */
#include "engine/ui/Slider.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace eng {

void Slider::Awake() {
  Selectable::Awake();
  // The authored value is limited without telling listeners.
  _value = Clamped(_value);
  UpdateVisuals();
}

float Slider::Clamped(float v) const {
  // The bounds are sorted only for clamping, so a minimum of 10 and a maximum of 0 still work,
  // with 10 at the start.
  const float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
  v = Math::Clamp(v, lo, hi);
  if (_wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clamped(v);
  // The visuals are refreshed even for an equal value, because a changed bound moves the fraction:
  // 5 is at 0.5 of 0..10 but at 0.25 of 0..20.
  if (v == _value) return UpdateVisuals();
  _value = v;
  UpdateVisuals();
  if (notify) {
    OnValueChanged.Invoke(_value);
    _onValueChanged.Invoke(ActionArgument::Of(_value));
  }
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  _minValue = v;
  Set(_value, true);
}

void Slider::SetMaxValue(float v) {
  _maxValue = v;
  Set(_value, true);
}

float Slider::NormalizedValue() const {
  // An empty range has no fraction, so the handle stays at the start.
  if (_maxValue == _minValue) return 0;
  return Math::InverseLerp(_minValue, _maxValue, _value);
}

void Slider::SetNormalizedValue(float t) { SetValue(Math::LerpUnclamped(_minValue, _maxValue, Math::Clamp01(t))); }

void Slider::UpdateVisuals() {
  const int axis = Axis();
  const float t = NormalizedValue();
  if (RectTransform* fill = _fillRect.Get()) {
    Vec2 min = fill->AnchorMin(), max = fill->AnchorMax();
    if (Reversed()) {
      // Reversed, the fill grows from the far end: at t = 0.25 it covers 0.75 to 1.
      min[axis] = 1 - t;
      max[axis] = 1;
    } else {
      min[axis] = 0;
      max[axis] = t;
    }
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = _handleRect.Get()) {
    Vec2 min = handle->AnchorMin(), max = handle->AnchorMax();
    min[axis] = max[axis] = Reversed() ? 1 - t : t;
    handle->SetAnchors(min, max);
  }
}

void Slider::UpdateFromPointer(const Vec2& screen) {
  // The handle (or fill) moves inside its parent; that parent is the slider's track.
  RectTransform* track = nullptr;
  if (RectTransform* h = _handleRect.Get()) track = h->ParentRect();
  if (!track)
    if (RectTransform* f = _fillRect.Get()) track = f->ParentRect();
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Vec2 local;
  if (!UISystem::ScreenToLocal(*track, screen, local)) return;
  const UIRect r = track->Rect();
  const int axis = Axis();
  const float span = r.max[axis] - r.min[axis];
  if (span <= 0) return;
  // On a track from -50 to 150, a press at 0 gives 50 / 200 = 0.25, or 0.75 when reversed.
  float t = Math::Clamp01((local[axis] - r.min[axis]) / span);
  if (Reversed()) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace eng
