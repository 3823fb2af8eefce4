/*
 * Hands the authored bonus and heal flag to the buyer's AddStats.
 */
#include "progression/run/StatueUpgradeStats.h"

#include "fight/Character.h"

void StatueUpgradeStats::ApplyUpgrade(Bravik::FightSystem::Character& character) const {
  character.AddStats(_upgrade, _heal);
}
