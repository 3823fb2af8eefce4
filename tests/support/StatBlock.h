// A character stat block written with named fields, so that a test shows which number is which:
//
//   kind._stats = StatBlock{.health = 100, .shield = 20, .forwardSpeed = 5, .damage = 1};
//
// Fields left out are 0, as in a default CharacterStats.
#pragma once

#include "fight/records/CharacterStats.h"

namespace eng::test {

struct StatBlock {
  float health = 0;
  float shield = 0;
  float shieldRecoveryDelay = 0;
  float shieldRecoverySpeed = 0;
  float forwardSpeed = 0;
  float rotationSpeed = 0;
  float movementDrag = 0;
  float groundRecoveryTime = 0;
  float damage = 0;

  operator Bravik::FightSystem::CharacterStats() const {
    return Bravik::FightSystem::CharacterStats(health, shield, shieldRecoveryDelay, shieldRecoverySpeed, forwardSpeed,
                                               rotationSpeed, movementDrag, groundRecoveryTime, damage);
  }
};

}  // namespace eng::test
