/*
 * Looks up an equipment level by index, rejecting both negative and too-large ids.
 */
#include "core/GameSetup.h"

const GameSetup::EquipmentLevel* GameSetup::GetEquipmentLevel(int32_t id) const {
  const auto& levels = _equipmentLevelSettings._levels;
  if (id < 0 || id >= static_cast<int32_t>(levels.size())) return nullptr;
  return &levels[static_cast<size_t>(id)];
}
