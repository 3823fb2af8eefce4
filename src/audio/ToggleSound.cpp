/*
 * Compares the on state before and after the base click to choose a sound.
 */
#include "audio/ToggleSound.h"

void ToggleSound::OnPointerClick(eng::PointerEventData& e) {
  const bool wasOn = IsOn();
  eng::Toggle::OnPointerClick(e);
  if (!IsInteractable()) {
    _disabledSound.Play();
    return;
  }
  if (IsOn()) (wasOn ? _reselectSound : _selectSound).Play();
}
