/*
 * Looks the stored index up in the game manager's setup on every call; null without a manager or
 * setup.
 */
#include "fight/records/DamageTypeReference.h"

#include "core/GameManager.h"

namespace Bravik::FightSystem {

const DamageTypes* DamageTypeReference::DamageType() const {
  const GameManager* manager = GameManager::Instance();
  const GameSetup* setup = manager ? manager->Setup() : nullptr;
  return setup ? setup->GetDamageType(_damageTypeIndex) : nullptr;
}

}  // namespace Bravik::FightSystem
