// Tells the player what the save manager found wrong with the stored data (a damaged save that
// was restored or lost, a save that could not be written), once per notice: through the scene's
// messages, as a popup with OK or as a passing notification. A notice raised while no scene can
// show it (the loading scene) waits for the next one that can.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace Bravik::UI {

class SaveNotices final : public eng::Component {
 public:
  bool _asPopup = true;  // false: a notification that goes away by itself
  ENG_FIELDS(_asPopup)

  void Update() override;
};

}  // namespace Bravik::UI
