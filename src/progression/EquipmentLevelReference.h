// An index into the settings record's equipment levels (rarities). The level itself is read
// from the settings (GameSetup::GetEquipmentLevel(Index())): the settings sit above the item
// records, so the reference carries only the index.
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>

struct EquipmentLevelReference {
  EquipmentLevelReference() = default;
  explicit EquipmentLevelReference(int32_t index) : _index(index) {}

  int32_t Index() const { return _index; }

  int32_t _index = 0;
  ENG_FIELDS(_index)
};
