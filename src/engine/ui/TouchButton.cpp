/*
 * Passes a press to the active touch rig as a named button, held by one pointer at a time; other
 * pointers are ignored until it is released.
 */
#include "engine/ui/TouchButton.h"

#include "engine/core/SceneObject.h"
#include "engine/input/TouchInputRig.h"
#include "engine/ui/Graphic.h"

namespace eng {

void TouchButton::OnPointerDown(PointerEventData& e) {
  if (_pointer != kNone) return;
  _pointer = e.pointerId;
  // Remembered so that the release names the same button even if _buttonName changes meanwhile.
  _pressedName = _buttonName;
  if (TouchInputRig* rig = TouchInputRig::Active()) rig->PressTouchButton(_pressedName);
  if (Graphic* g = GetComponent<Graphic>()) g->SetTint(_pressedTint);
}

void TouchButton::Release() {
  if (_pointer == kNone) return;
  _pointer = kNone;
  if (TouchInputRig* rig = TouchInputRig::Active()) rig->ReleaseTouchButton(_pressedName);
  if (Graphic* g = GetComponent<Graphic>()) g->SetTint({1, 1, 1, 1});
}

void TouchButton::OnPointerUp(PointerEventData& e) {
  if (e.pointerId == _pointer) Release();
}

// Lets go of a held button, which would otherwise stay pressed in the rig.
void TouchButton::OnDisable() { Release(); }

}  // namespace eng
