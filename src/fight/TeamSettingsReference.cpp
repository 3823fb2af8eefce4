/*
 * Walks from the running game manager to its setup and then the team on each call, so nothing is
 * cached here.
 */
#include "fight/records/TeamSettingsReference.h"

#include "core/GameManager.h"

namespace Bravik::FightSystem {

const TeamSettings* TeamSettingsReference::Team() const {
  const GameManager* manager = GameManager::Instance();
  const GameSetup* setup = manager ? manager->Setup() : nullptr;
  return setup ? setup->GetTeam(_index) : nullptr;
}

}  // namespace Bravik::FightSystem
