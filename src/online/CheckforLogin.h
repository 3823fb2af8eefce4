// Shows the login form instead of its own object while the device has not signed in with it
// (the stored "signin" is 0 or missing).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"

class CheckforLogin final : public eng::Component {
 public:
  eng::ObjectRef<eng::SceneObject> LoginUI;
  ENG_FIELDS(LoginUI)

  void OnEnable() override;
};
