// An index into the settings record's death types, resolved through the running game manager.
// Below 0 asks for a random death type (drawn by the dying character).
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>

namespace Bravik::FightSystem {

class DeathTypes;

struct DeathTypeReference {
  DeathTypeReference() = default;
  explicit DeathTypeReference(int32_t index) : _index(index) {}

  bool IsRandom() const { return _index < 0; }
  // The death type at the index, or null without a game manager, for a random reference or
  // outside the catalogue.
  const DeathTypes* DeathType() const;

  int32_t _index = 0;
  ENG_FIELDS(_index)
};

}  // namespace Bravik::FightSystem
