/*
 * Resolves the stored index through the game manager's current setup, giving null when either of
 * them is absent.
 */
#include "fight/records/DeathTypeReference.h"

#include "core/GameManager.h"

namespace Bravik::FightSystem {

const DeathTypes* DeathTypeReference::DeathType() const {
  const GameManager* manager = GameManager::Instance();
  const GameSetup* setup = manager ? manager->Setup() : nullptr;
  return setup ? setup->GetDeathType(_index) : nullptr;
}

}  // namespace Bravik::FightSystem
