// A temporary message: shows the toaster for five seconds, during which its own button cannot
// be pressed again.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class LifesFullToaster final : public eng::Component {
 public:
  eng::ObjectRef<eng::SceneObject> Toaster;
  float showSeconds = 5;
  ENG_FIELDS(Toaster, showSeconds)

  void showToast();

 private:
  eng::Routine HideLater();
};
