// A weighted loot table of items (what breakables and dying characters drop); nothing drawn
// gives null.
#pragma once

#include "core/tools/RandomChance.h"
#include "engine/assets/References.h"
#include "progression/InventoryItem.h"

namespace Bravik::Tools {

class RandomChanceItem : public RandomChance {
 public:
  struct InventoryItemItem : Item {
    eng::AssetRef<InventoryItem> _item;
    ENG_FIELDS_BASE(Item, _item)
  };

  const InventoryItem* GetRandomItem() const;
  const std::vector<InventoryItemItem>& Chances() const { return _chances; }

  ENG_FIELDS_BASE(RandomChance, _chances)

 private:
  std::vector<InventoryItemItem> _chances;
};

}  // namespace Bravik::Tools
