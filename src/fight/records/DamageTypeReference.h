// An index into the settings record's damage types, resolved through the running game manager.
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>

namespace Bravik::FightSystem {

class DamageTypes;

struct DamageTypeReference {
  // The damage type at the index, or null without a game manager or outside the catalogue.
  const DamageTypes* DamageType() const;

  int32_t _damageTypeIndex = 0;
  ENG_FIELDS(_damageTypeIndex)
};

}  // namespace Bravik::FightSystem
