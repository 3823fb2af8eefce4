/*
 * Shows the toaster and locks the button on its own scene object, then a routine undoes both after
 * showSeconds; a missing toaster or button is skipped.
 */
#include "online/LifesFullToaster.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

void LifesFullToaster::showToast() {
  if (Toaster) Toaster->SetActive(true);
  if (auto* button = Owner().GetComponent<eng::Button>()) button->SetInteractable(false);
  StartRoutine(HideLater());
}

eng::Routine LifesFullToaster::HideLater() {
  co_await eng::WaitForSeconds{showSeconds};
  if (Toaster) Toaster->SetActive(false);
  if (auto* button = Owner().GetComponent<eng::Button>()) button->SetInteractable(true);
}
