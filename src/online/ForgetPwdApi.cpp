/*
 * Marks an empty e-mail field with a tint and a label, and takes both away after a delay.
 * forgetPwd starts the warning and ClearWarningLater ends it; clearallInputsforForget resets the
 * form at once.
 */
#include "online/ForgetPwdApi.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {
const eng::Color kWhite{1, 1, 1, 1};
}

void ForgetPwdApi::SetFieldTint(const eng::Color& color) const {
  if (!emailForForgetIF) return;
  // The field's own target graphic is preferred; without one, a graphic on the same object takes
  // the tint.
  eng::Graphic* background = emailForForgetIF->_targetGraphic.Get();
  if (!background) background = emailForForgetIF->GetComponent<eng::Graphic>();
  if (background) background->SetColor(color);
}

void ForgetPwdApi::forgetPwd() {
  // A filled field ends the method here, with no visible change.
  if (!emailForForgetIF || !emailForForgetIF->GetText().empty()) return;
  SetFieldTint(WarningTint());
  if (EmptyFieldforForget1) EmptyFieldforForget1->SetText("*required");
  // A second press restarts the three seconds.
  StopRoutine(_clearRoutine);
  _clearRoutine = StartRoutine(ClearWarningLater());
}

eng::Routine ForgetPwdApi::ClearWarningLater() {
  co_await eng::WaitForSeconds{kWarningSeconds};
  SetFieldTint(kWhite);
  if (EmptyFieldforForget1) EmptyFieldforForget1->SetText("");
  if (apiErrorResponse) apiErrorResponse->SetText("");
}

// A pending ClearWarningLater may still run after this; it sets the same tint and empty label
// again, and does not touch the typed address.
void ForgetPwdApi::clearallInputsforForget() {
  SetFieldTint(kWhite);
  if (emailForForgetIF) emailForForgetIF->SetText("");
  if (EmptyFieldforForget1) EmptyFieldforForget1->SetText("");
}

void ForgetPwdApi::hideSuccess() {
  if (successfullySentToServerToast) successfullySentToServerToast->SetActive(false);
  if (nonResponsiveButton) nonResponsiveButton->SetActive(true);
}
