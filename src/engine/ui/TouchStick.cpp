/*
 * Turns one pointer's position into a stick value. Press and drag both go through Follow, which
 * maps the screen point into the base's rectangle and hands a vector no longer than 1 to Set; Set
 * stores it, moves the knob and reports it. `_pointer` holds the finger that owns the stick, so
 * events from other fingers are ignored until it is released.
 */
#include "engine/ui/TouchStick.h"

#include "engine/input/TouchInputRig.h"
#include "engine/ui/UISystem.h"

namespace eng {

void TouchStick::Report() const {
  TouchInputRig* rig = TouchInputRig::Active();
  if (!rig) return;
  if (!_horizontalAxis.empty()) rig->SetTouchAxis(_horizontalAxis, _value.x);
  if (!_verticalAxis.empty()) rig->SetTouchAxis(_verticalAxis, _value.y);
}

void TouchStick::Set(const Vec2& value) {
  _value = value;
  if (RectTransform* knob = _knob.Get()) knob->SetAnchoredPosition(value * _movementRange);
  Report();
}

void TouchStick::Follow(const Vec2& screen) {
  RectTransform* rt = GetComponent<RectTransform>();
  Vec2 local;
  if (!rt || _movementRange <= 0 || !UISystem::ScreenToLocal(*rt, screen, local)) return;
  Vec2 offset = local - rt->Rect().Center();
  const float length = glm::length(offset);
  // Clamps to a circle: with a range of 60, an offset of (90, 0) becomes (60, 0) and Set receives
  // (1, 0).
  if (length > _movementRange) offset *= _movementRange / length;
  Set(offset / _movementRange);
}

// The rig forgets on-screen values when it is switched off; keep telling it while held.
void TouchStick::Update() { Report(); }

void TouchStick::OnDisable() {
  _pointer = kNone;
  Set(Vec2{0});
}

void TouchStick::OnPointerDown(PointerEventData& e) {
  if (_pointer != kNone) return;
  _pointer = e.pointerId;
  Follow(e.position);
}

void TouchStick::OnDrag(PointerEventData& e) {
  if (e.pointerId == _pointer) Follow(e.position);
}

void TouchStick::OnPointerUp(PointerEventData& e) {
  if (e.pointerId != _pointer) return;
  _pointer = kNone;
  Set(Vec2{0});
}

}  // namespace eng
