/*
 * Runs the click handlers, code subscribers before authored calls, when interactable.
 */
#include "engine/ui/Button.h"

namespace eng {

void Button::Press() {
  if (!IsInteractable()) return;
  OnClick.Invoke();
  _onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace eng
