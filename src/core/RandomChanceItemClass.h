// A weighted table of equipment levels (chests, the statue shop's item upgrades): the drawn
// level yields a random weapon of that level from the catalogue; nothing drawn, or a level no
// weapon has, gives null.
#pragma once

#include "core/tools/RandomChance.h"
#include "progression/EquipmentLevelReference.h"

class GameDatabase;
class WeaponItem;

namespace Bravik::Tools {

class RandomChanceItemClass : public RandomChance {
 public:
  struct ItemLevel : Item {
    EquipmentLevelReference _item;
    ENG_FIELDS_BASE(Item, _item)
  };

  // Draws from the running game's catalogue; null without a game manager or catalogue.
  const WeaponItem* GetRandomItem() const;
  const WeaponItem* GetRandomItem(const GameDatabase& database) const;
  const std::vector<ItemLevel>& Chances() const { return _chances; }

  ENG_FIELDS_BASE(RandomChance, _chances)

 private:
  std::vector<ItemLevel> _chances;
};

}  // namespace Bravik::Tools
