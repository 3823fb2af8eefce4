// A weapon: held in the hand (its model placed by the offsets) and setting the wearer's
// animation stance. One is worn at a time.
#pragma once

#include "progression/EquipmentItem.h"

class WeaponItem : public EquipmentItem {
 public:
  type Type() const override { return type::Weapon; }
  std::string ItemTypeName() const override { return "Weapon"; }

  int32_t _stance = 0;               // stance index of the wearer's animations
  ResourceAsset _equipableObject;    // the model held in the hand
  eng::Vec3 _positionOffset{0};
  eng::Vec3 _rotationOffset{0};      // Euler degrees
  float _scale = 1;
  ENG_FIELDS_BASE(EquipmentItem, _stance, _equipableObject, _positionOffset, _rotationOffset, _scale)
};
