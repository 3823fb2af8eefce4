/*
 * Draws in two stages: the weights pick an equipment level, then the catalogue picks a weapon for
 * it.
 */
#include "core/RandomChanceItemClass.h"

#include "core/GameDatabase.h"
#include "core/GameManager.h"

namespace Bravik::Tools {

// The catalogue is looked up on each call; without one no random draw is made.
const WeaponItem* RandomChanceItemClass::GetRandomItem() const {
  const GameManager* manager = GameManager::Instance();
  const GameDatabase* database = manager ? manager->Database() : nullptr;
  return database ? GetRandomItem(*database) : nullptr;
}

const WeaponItem* RandomChanceItemClass::GetRandomItem(const GameDatabase& database) const {
  const ItemLevel* entry = GetRandomEntry(_chances);
  return entry ? database.GetRandomItemByLevel(entry->_item) : nullptr;
}

}  // namespace Bravik::Tools
