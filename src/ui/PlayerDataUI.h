// The player's gold in a text: the current total, refreshed on every gold change and once more
// one frame after the scene starts (the player data may be rebuilt by then).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <cstdint>

class PlayerStats;

namespace Bravik::UI {

class PlayerDataUI final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> _gold;
  ENG_FIELDS(_gold)

  void Refresh();
  // Shows the current total whatever amount the change carried.
  void RefreshGold(int32_t gold);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  eng::Routine RefreshNextFrame();
  PlayerStats* _subscribed = nullptr;
};

}  // namespace Bravik::UI
