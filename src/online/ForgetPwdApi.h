// The forgot-password form. It only checks that an e-mail address was typed: nothing is sent.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"


class ForgetPwdApi final : public eng::Component {
 public:
  static constexpr float kWarningSeconds = 3;

  eng::ObjectRef<eng::InputField> emailForForgetIF;
  eng::ObjectRef<eng::Text> EmptyFieldforForget1;
  eng::ObjectRef<eng::Text> apiErrorResponse;
  eng::ObjectRef<eng::SceneObject> nonResponsiveButton;
  eng::ObjectRef<eng::SceneObject> successfullySentToServerToast;
  ENG_FIELDS(emailForForgetIF, EmptyFieldforForget1, apiErrorResponse, nonResponsiveButton, successfullySentToServerToast)

  // An empty e-mail field is tinted and labelled "*required" for three seconds.
  void forgetPwd();
  void clearallInputsforForget();
  void hideSuccess();

  static eng::Color WarningTint() { return {212 / 255.0f, 173 / 255.0f, 173 / 255.0f, 1}; }

 private:
  eng::Routine ClearWarningLater();
  void SetFieldTint(const eng::Color& color) const;
  uint64_t _clearRoutine = 0;
};
