// A worn item: its rarity and the stats it adds to the wearer. The boost is a shared authored
// record, so it is only ever the right-hand operand of a stats sum.
#pragma once

#include "fight/records/CharacterStats.h"
#include "progression/EquipmentLevelReference.h"
#include "progression/InventoryItem.h"

class EquipmentItem : public InventoryItem {
 public:
  std::string ItemTypeName() const override { return "Equipment"; }

  const EquipmentLevelReference& Level() const { return _level; }
  const Bravik::FightSystem::CharacterStats& StatsBoost() const { return _statsBoost; }

  EquipmentLevelReference _level;
  Bravik::FightSystem::CharacterStats _statsBoost;
  ENG_FIELDS_BASE(InventoryItem, _level, _statsBoost)
};
