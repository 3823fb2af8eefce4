// A weighted table of character kinds (the statue shop's ally boon); nothing drawn gives null.
#pragma once

#include "core/tools/RandomChance.h"
#include "engine/assets/References.h"
#include "fight/CharacterData.h"

#include <vector>

namespace Bravik::Tools {

class RandomChanceCharacter : public RandomChance {
 public:
  struct CharacterChance : Item {
    eng::AssetRef<FightSystem::CharacterData> _item;
    ENG_FIELDS_BASE(Item, _item)
  };

  const FightSystem::CharacterData* GetRandomCharacter() const {
    const CharacterChance* entry = GetRandomEntry(_chances);
    return entry ? entry->_item.Get() : nullptr;
  }

  std::vector<CharacterChance> _chances;
  ENG_FIELDS_BASE(RandomChance, _chances)
};

}  // namespace Bravik::Tools
