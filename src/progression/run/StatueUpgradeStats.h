// A stat bonus for the rest of the run; with `_heal` the added health is healed too.
#pragma once

#include "fight/records/CharacterStats.h"
#include "progression/run/StatueUpgrade.h"

class StatueUpgradeStats final : public StatueUpgrade {
 public:
  void ApplyUpgrade(Bravik::FightSystem::Character& character) const override;

  bool _heal = false;
  Bravik::FightSystem::CharacterStats _upgrade;
  ENG_FIELDS_BASE(StatueUpgrade, _heal, _upgrade)
};
