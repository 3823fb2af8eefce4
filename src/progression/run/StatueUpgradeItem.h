// A random weapon of a drawn equipment level, thrown out next to the buyer.
#pragma once

#include "core/RandomChanceItemClass.h"
#include "engine/core/Math.h"
#include "progression/run/StatueUpgrade.h"

class StatueUpgradeItem final : public StatueUpgrade {
 public:
  void ApplyUpgrade(Bravik::FightSystem::Character& character) const override;
  // The throw for a point `u` inside the unit sphere: sideways u.x and u.z times the horizontal
  // force, upward the vertical force's size.
  eng::Vec3 SpawnForce(const eng::Vec3& u) const;

  Bravik::Tools::RandomChanceItemClass _items;
  eng::Vec2 _spawnForce{1, 1};
  ENG_FIELDS_BASE(StatueUpgrade, _items, _spawnForce)
};
