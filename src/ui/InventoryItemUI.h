// A counter of one plain item in a character's inventory (the HUD's keys): the amount in a text,
// refreshed on every inventory change, the widget hidden while there is none if asked to.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "fight/Character.h"
#include "progression/InventoryItem.h"

namespace Bravik::UI {

class InventoryItemUI final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> _amountText;
  eng::AssetRef<InventoryItem> _item;
  bool _hideIfEmpty = false;
  ENG_FIELDS(_amountText, _item, _hideIfEmpty)

  // Counts the holder's inventory from now on; null stops counting. The holder, not the bare
  // inventory, is kept so a destroyed hero leaves nothing to unsubscribe from.
  void Setup(FightSystem::Character* holder);
  void Refresh();

  void OnDestroy() override { Setup(nullptr); }

 private:
  eng::Ref<FightSystem::Character> _inventory;  // whose inventory is counted
};

}  // namespace Bravik::UI
