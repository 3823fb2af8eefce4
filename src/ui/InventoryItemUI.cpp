/*
 * Keeps one subscription, to the current holder's inventory, and reads the amount afresh on each
 * change instead of tracking it.
 */
#include "ui/InventoryItemUI.h"

#include "engine/core/SceneObject.h"
#include "progression/Inventory.h"

#include <string>

namespace Bravik::UI {

void InventoryItemUI::Setup(FightSystem::Character* holder) {
  // Unsubscribing first keeps a repeated Setup from refreshing twice per change. A destroyed
  // holder reads as null and is skipped.
  if (FightSystem::Character* previous = _inventory.Get())
    previous->Inventory().OnInventoryChange.Unsubscribe(this, &InventoryItemUI::Refresh);
  _inventory = holder;
  if (!holder) return;
  holder->Inventory().OnInventoryChange.Subscribe(this, &InventoryItemUI::Refresh);
  Refresh();
}

void InventoryItemUI::Refresh() {
  const FightSystem::Character* holder = _inventory.Get();
  if (!_item || !holder) return;
  const int32_t amount = holder->Inventory().GetItemAmount(_item.Get());
  if (_hideIfEmpty) {
    Owner().SetActive(amount > 0);
    if (amount <= 0) return;
  }
  if (_amountText) _amountText->SetText(std::to_string(amount));
}

}  // namespace Bravik::UI
