#include "engine/ui/Button.h"

namespace eng {

void Button::Press() {
  if (IsInteractable()) OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace eng
