// For a screen of its own shown over a scene (the name asked at a first start): while it is
// shown, the named root objects of the active scene are switched off, so the menu under it can be
// neither seen nor pressed, and they come back when it goes. Lives on the screen's own object.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

namespace Bravik::UI {

class HideRootsWhileShown final : public eng::Component {
 public:
  std::vector<std::string> _roots;  // names of root objects of the active scene
  ENG_FIELDS(_roots)

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<eng::Ref<eng::SceneObject>> _hidden;  // the ones this screen switched off
};

}  // namespace Bravik::UI
