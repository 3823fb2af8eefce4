// An armour piece, worn in the slot of its type; it has no held model.
#pragma once

#include "progression/EquipmentItem.h"

class ArmorItem : public EquipmentItem {
 public:
  enum class armorType : int32_t { Shoulder = 0, Gauntlet = 1, Leg = 2 };

  type Type() const override { return type::Armor; }
  // The slot's name: "Shoulder", "Gauntlet" or "Leg".
  std::string ItemTypeName() const override;

  armorType ArmorType() const { return _armorType; }

  armorType _armorType = armorType::Shoulder;
  ENG_FIELDS_BASE(EquipmentItem, _armorType)
};
