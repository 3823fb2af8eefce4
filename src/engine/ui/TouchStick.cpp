/*
 * Turns one finger's position into a two-axis value and moves the drawn knob and base to match. A
 * press claims the stick by storing its pointer id, and until Release events with another id are
 * ignored. Press and drag both go through Follow, which measures the finger from the base's centre
 * and hands Set an offset no longer than the range; Set derives the value and reports it.
 */
#include "engine/ui/TouchStick.h"

#include "engine/input/TouchInputRig.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace eng {

void TouchStick::Report() const {
  TouchInputRig* rig = TouchInputRig::Active();
  if (!rig) return;
  if (!_horizontalAxis.empty()) rig->SetTouchAxis(_horizontalAxis, _value.x);
  if (!_verticalAxis.empty()) rig->SetTouchAxis(_verticalAxis, _value.y);
}

bool TouchStick::Local(const Vec2& screen, Vec2& out) {
  RectTransform* rt = GetComponent<RectTransform>();
  return rt && UISystem::ScreenToLocal(*rt, screen, out);
}

Vec2 TouchStick::BaseCentre() {
  RectTransform* rt = GetComponent<RectTransform>();
  const Vec2 centre = rt ? rt->Rect().Center() : Vec2{0};
  RectTransform* base = _base.Get();
  return base ? centre + base->AnchoredPosition() : centre;
}

void TouchStick::PlaceBase(const Vec2& centre) {
  RectTransform* base = _base.Get();
  RectTransform* rt = GetComponent<RectTransform>();
  if (!base || !rt) return;
  // The base's position is saved once, before its first move, so that Release can put it back.
  if (!_homeKnown) {
    _baseHome = base->AnchoredPosition();
    _homeKnown = true;
  }
  base->SetAnchoredPosition(centre - rt->Rect().Center());
}

// `offset` is the knob's, in canvas units from the base's centre, at most the range long.
void TouchStick::Set(const Vec2& offset) {
  if (RectTransform* knob = _knob.Get()) knob->SetAnchoredPosition(offset);
  const float range = std::max(_movementRange, 1e-4f);
  const float length = glm::length(offset) / range;
  const float dead = std::clamp(_deadZone, 0.f, 0.95f);
  // An offset of 36 at range 60 with dead zone 0.2 has length 0.6 and reads (0.6 - 0.2) / 0.8 =
  // 0.5. Length 0 takes the first branch, so it never reaches the division.
  _value = length <= dead ? Vec2{0} : offset / range * ((length - dead) / (1 - dead) / length);
  Report();
}

void TouchStick::Follow(const Vec2& screen) {
  Vec2 local;
  if (_movementRange <= 0 || !Local(screen, local)) return;
  Vec2 offset = local - BaseCentre();
  const float length = glm::length(offset);
  if (length > _movementRange) {
    // Floating: the base trails the finger, so turning back answers at once.
    if (_base && _mode == Mode::Floating) PlaceBase(local - offset * (_movementRange / length));
    // With range 60 and the finger 100 to the right, the offset becomes 60; a floating base has by
    // now moved 40 to the right.
    offset *= _movementRange / length;
  }
  Set(offset);
}

// The rig forgets on-screen values when it is switched off; keep telling it while held.
void TouchStick::Update() { Report(); }

void TouchStick::Release() {
  _pointer = kNone;
  // PlaceBase subtracts the rectangle's centre again, so the base lands on _baseHome itself.
  if (RectTransform* rt = GetComponent<RectTransform>(); rt && _homeKnown) PlaceBase(rt->Rect().Center() + _baseHome);
  Set(Vec2{0});
}

void TouchStick::OnDisable() { Release(); }

void TouchStick::OnPointerDown(PointerEventData& e) {
  Vec2 local;
  if (_pointer != kNone || !Local(e.position, local)) return;
  if (RectTransform* base = _base.Get()) {
    if (_mode == Mode::Stationary) {
      if (glm::length(local - BaseCentre()) > base->Size().x * 0.5f) return;
    } else {
      PlaceBase(local);
    }
  }
  _pointer = e.pointerId;
  Follow(e.position);
}

void TouchStick::OnDrag(PointerEventData& e) {
  if (e.pointerId == _pointer) Follow(e.position);
}

void TouchStick::OnPointerUp(PointerEventData& e) {
  if (e.pointerId == _pointer) Release();
}

}  // namespace eng
