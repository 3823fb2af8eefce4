/*
 * Runs the base click first, then picks a sound by interactability.
 */
#include "audio/ButtonSound.h"

void ButtonSound::OnPointerClick(eng::PointerEventData& e) {
  eng::Button::OnPointerClick(e);
  (IsInteractable() ? _submitSound : _disabledSound).Play();
}
