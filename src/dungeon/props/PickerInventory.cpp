/*
 * Hands out the address of the character's inventory, so the result is never null.
 */
#include "dungeon/props/PickerInventory.h"

#include "fight/Character.h"
#include "progression/Inventory.h"

namespace props {

Inventory* InventoryOf(Bravik::FightSystem::Character& character) { return &character.Inventory(); }

}  // namespace props
