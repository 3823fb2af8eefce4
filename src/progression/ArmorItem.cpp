#include "progression/ArmorItem.h"

std::string ArmorItem::ItemTypeName() const {
  switch (_armorType) {
    case armorType::Shoulder: return "Shoulder";
    case armorType::Gauntlet: return "Gauntlet";
    case armorType::Leg: return "Leg";
  }
  return "Armor";  // an authored value outside the enumeration
}
