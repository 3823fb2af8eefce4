#include "dungeon/props/PickerInventory.h"

#include "fight/Character.h"
#include "progression/Inventory.h"

namespace props {
namespace {
[[maybe_unused]] Inventory* AsPointer(Inventory& inventory) { return &inventory; }
[[maybe_unused]] Inventory* AsPointer(Inventory* inventory) { return inventory; }

// Reads the character's inventory whichever way the character offers it.
template <class C>
Inventory* Find(C& character) {
  if constexpr (requires { character.GetInventory(); }) return AsPointer(character.GetInventory());
  else if constexpr (requires { character.Inventory(); }) return AsPointer(character.Inventory());
  else return nullptr;
}
}  // namespace

Inventory* InventoryOf(Bravik::FightSystem::Character& character) { return Find(character); }

}  // namespace props
