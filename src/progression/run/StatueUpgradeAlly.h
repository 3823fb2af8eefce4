// A new character of a drawn kind joins the buyer as its ally, next to it.
#pragma once

#include "progression/run/RandomChanceCharacter.h"
#include "progression/run/StatueUpgrade.h"

class StatueUpgradeAlly final : public StatueUpgrade {
 public:
  void ApplyUpgrade(Bravik::FightSystem::Character& character) const override;

  Bravik::Tools::RandomChanceCharacter _characters;
  ENG_FIELDS_BASE(StatueUpgrade, _characters)
};
