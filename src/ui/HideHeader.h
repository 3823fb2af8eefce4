// Hides a screen's header while this component is enabled (some full-screen panels cover it).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"

namespace Bravik::UI {

class HideHeader final : public eng::Component {
 public:
  eng::ObjectRef<eng::SceneObject> headerBG;
  ENG_FIELDS(headerBG)

  void OnEnable() override { Show(false); }
  // Kept hidden: other screens may switch the header on meanwhile.
  void Update() override { Show(false); }
  void OnDisable() override { Show(true); }

 private:
  void Show(bool show);
};

}  // namespace Bravik::UI
