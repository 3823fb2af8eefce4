/*
 * Pointer and selection handlers do not recolour anything themselves: they set flags, and Update
 * turns the flags into a target colour and moves the shown tint towards it. Enabling and disabling
 * jump straight to the target instead.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace eng {

bool Selectable::IsInteractable() const {
  return _interactable && IsActiveAndEnabled() && CanvasGroup::Of(GetTransform()).interactable;
}

void Selectable::Awake() {
  if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTint(true); }

void Selectable::OnDisable() {
  // Cleared so that a widget disabled while held or hovered does not come back in that state.
  _pressed = _hovered = _selected = false;
  ApplyTint(true);
}

Color Selectable::StateColor() const {
  Color c = _colors._normalColor;
  // The order is the priority: disabled beats pressed, pressed beats hovered, and hovered beats
  // selected.
  if (!IsInteractable())
    c = _colors._disabledColor;
  else if (_pressed)
    c = _colors._pressedColor;
  else if (_hovered)
    c = _colors._highlightedColor;
  else if (_selected)
    c = _colors._selectedColor;
  const float m = _colors._colorMultiplier;
  return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::ApplyTint(bool instant) {
  Graphic* g = _targetGraphic.Get();
  if (!g || _transition != Transition::ColorTint) return;
  const Color target = StateColor();
  if (instant || _colors._fadeDuration <= 0) {
    _shownTint = target;
  } else {
    // A full 0 to 1 change of a channel takes the fade duration: with 0.1 s and a 0.02 s frame the
    // step is 0.2, so 1 to 0.78 takes two frames.
    const float step = Time::UnscaledDeltaTime() / _colors._fadeDuration;
    _shownTint = {Math::MoveTowards(_shownTint.r, target.r, step), Math::MoveTowards(_shownTint.g, target.g, step),
                  Math::MoveTowards(_shownTint.b, target.b, step), Math::MoveTowards(_shownTint.a, target.a, step)};
  }
  g->SetTint(_shownTint);
}

void Selectable::Update() { ApplyTint(false); }

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  _pressed = true;
  if (EventSystem* es = EventSystem::Current()) es->SetSelected(&Owner());
}

void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; }
void Selectable::OnPointerEnter(PointerEventData&) { _hovered = true; }
void Selectable::OnPointerExit(PointerEventData&) { _hovered = false; }
void Selectable::OnSelect() { _selected = true; }
void Selectable::OnDeselect() { _selected = false; }

}  // namespace eng
