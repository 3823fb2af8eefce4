/*
 * Routes each given item by its kind: plain items raise a count, while weapons and armour replace
 * what their slot holds. Equipping first drops the old piece, then fills the slot, and only then
 * asks the owner to recompute its stats, which reads the slots back through AddEquipmentStats.
 * Slots and counts hold bare pointers to shared assets, so the inventory never frees an item.
 */
#include "progression/Inventory.h"

#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "progression/InventoryOwner.h"

using Bravik::FightSystem::CharacterStats;

Inventory::Inventory(InventoryOwner* owner) : _owner(owner) {}

void Inventory::AddItem(const InventoryItem* item) {
  if (!item) return;
  OnItemAdded.Invoke(item);
  switch (item->Type()) {
    case InventoryItem::type::Item: return InternalAddGenericItem(item);
    // A failed cast gives null, which the typed overload ignores. Calling that overload directly
    // skips OnItemAdded.
    case InventoryItem::type::Weapon: return AddItem(dynamic_cast<const WeaponItem*>(item));
    case InventoryItem::type::Armor: return AddItem(dynamic_cast<const ArmorItem*>(item));
    case InventoryItem::type::Consumable: return;
  }
}

void Inventory::AddItem(const WeaponItem* weapon) {
  if (weapon) EquipWeapon(weapon);
}

void Inventory::AddItem(const ArmorItem* armor) {
  if (armor) EquipArmor(armor);
}

void Inventory::InternalAddGenericItem(const InventoryItem* item) {
  if (!item) return;
  ++_genericItems[item];
  OnInventoryChange.Invoke();
}

bool Inventory::TakeItem(const InventoryItem* item) {
  auto it = _genericItems.find(item);
  // An entry stays in the map at zero after its last item is used. With one held, the first call
  // returns true and the second stops here.
  if (it == _genericItems.end() || it->second <= 0) return false;
  --it->second;
  OnInventoryChange.Invoke();
  return true;
}

const EquipmentItem* Inventory::GetEquipmentInSlot(const InventoryItem* item) const {
  if (const auto* armor = dynamic_cast<const ArmorItem*>(item)) {
    switch (armor->ArmorType()) {
      case ArmorItem::armorType::Shoulder: return _shoulder;
      case ArmorItem::armorType::Gauntlet: return _gauntlet;
      case ArmorItem::armorType::Leg: return _leg;
    }
    return nullptr;
  }
  if (dynamic_cast<const WeaponItem*>(item)) return _weapon;
  return nullptr;
}

// Swapping raises OnInventoryChange twice, first from DropWeapon with the slot empty, then with
// the new weapon in place. Null just leaves the slot empty.
void Inventory::EquipWeapon(const WeaponItem* weapon) {
  DropWeapon();
  _weapon = weapon;
  if (_weapon) ShowWeapon(*_weapon);
  UpdateOwnerStats();
  OnInventoryChange.Invoke();
}

void Inventory::ShowWeapon(const WeaponItem& weapon) {
  // Without a wearer the model is not even loaded.
  if (!_owner) return;
  // A model that loads nothing still equips the weapon, just with nothing in the hand.
  const eng::Template* model = weapon._equipableObject.LoadAsset();
  eng::SceneObject* instance = model ? &eng::Instantiate(*model) : nullptr;
  _owner->SetWeaponVisual(instance, weapon._positionOffset, eng::Math::Euler(weapon._rotationOffset), weapon._scale,
                          weapon._stance);
}

void Inventory::EquipArmor(const ArmorItem* armor) {
  if (!armor) return;
  DropArmor(armor->ArmorType());
  Slot(armor->ArmorType()) = armor;
  UpdateOwnerStats();
  OnInventoryChange.Invoke();
}

void Inventory::DropWeapon() {
  // The slot is emptied before the drop, so that the stats the drop recomputes no longer count
  // the dropped weapon.
  const WeaponItem* dropped = _weapon;
  _weapon = nullptr;
  if (dropped) dropped->Drop(_owner);
  OnInventoryChange.Invoke();
}

void Inventory::DeleteWeapon() {
  _weapon = nullptr;
  OnInventoryChange.Invoke();
}

void Inventory::DropArmor(ArmorItem::armorType type) {
  // The slot is a reference to the member, so the old piece must be copied out before the slot is
  // cleared.
  const ArmorItem*& slot = Slot(type);
  const ArmorItem* dropped = slot;
  slot = nullptr;
  if (dropped) dropped->Drop(_owner);
  OnInventoryChange.Invoke();
}

void Inventory::Clear() {
  _weapon = nullptr;
  _shoulder = nullptr;
  _gauntlet = nullptr;
  _leg = nullptr;
}

int32_t Inventory::GetItemAmount(const InventoryItem* item) const {
  // Empty slots are null too, so without this check a null item would count 4 in a bare inventory.
  if (!item) return 0;
  int32_t amount = 0;
  for (const InventoryItem* worn : {static_cast<const InventoryItem*>(_weapon), static_cast<const InventoryItem*>(_shoulder),
                                    static_cast<const InventoryItem*>(_gauntlet), static_cast<const InventoryItem*>(_leg)})
    amount += worn == item;
  for (const auto* counts : {&_consumables, &_genericItems}) {
    auto it = counts->find(item);
    if (it != counts->end()) amount += it->second;
  }
  return amount;
}

CharacterStats& Inventory::AddEquipmentStats(CharacterStats& stats) const {
  for (const EquipmentItem* worn : {static_cast<const EquipmentItem*>(_weapon), static_cast<const EquipmentItem*>(_shoulder),
                                    static_cast<const EquipmentItem*>(_gauntlet), static_cast<const EquipmentItem*>(_leg)})
    if (worn) stats.AddStats(worn->StatsBoost());
  return stats;
}

// Returns the member pointer by reference so callers can assign through it. An unknown type falls
// back to the shoulder slot, whereas GetEquipmentInSlot gives null.
const ArmorItem*& Inventory::Slot(ArmorItem::armorType type) {
  switch (type) {
    case ArmorItem::armorType::Gauntlet: return _gauntlet;
    case ArmorItem::armorType::Leg: return _leg;
    case ArmorItem::armorType::Shoulder: break;
  }
  return _shoulder;
}

// Call this after the slots are final, since the recompute counts whatever they hold at that
// moment.
void Inventory::UpdateOwnerStats() {
  if (_owner) _owner->UpdateStats();
}
