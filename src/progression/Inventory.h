// What one character wears and carries: a weapon, three armour slots and counted plain items
// (keys and the like). There is no backpack: equipping a piece drops the one it replaces as a
// pickable. Owned by its character and living as long as it; the items are shared assets,
// compared by identity.
#pragma once

#include "engine/core/Event.h"
#include "fight/records/CharacterStats.h"
#include "progression/ArmorItem.h"
#include "progression/WeaponItem.h"

#include <cstdint>
#include <map>

class InventoryOwner;

class Inventory {
 public:
  // `owner` (the wearer) may be null for a bare inventory: nothing is shown or recomputed.
  explicit Inventory(InventoryOwner* owner);

  const WeaponItem* Weapon() const { return _weapon; }
  const ArmorItem* Shoulder() const { return _shoulder; }
  const ArmorItem* Gauntlet() const { return _gauntlet; }
  const ArmorItem* Leg() const { return _leg; }

  // Plain items are counted, weapons and armour equipped; none (or a consumable) changes nothing.
  void AddItem(const InventoryItem* item);
  void AddItem(const WeaponItem* weapon);
  void AddItem(const ArmorItem* armor);
  void InternalAddGenericItem(const InventoryItem* item);
  // Uses up one of a counted item; false when none is held.
  bool TakeItem(const InventoryItem* item);
  // What the item would replace: the armour in its slot, the equipped weapon, or null.
  const EquipmentItem* GetEquipmentInSlot(const InventoryItem* item) const;

  void EquipWeapon(const WeaponItem* weapon);
  void EquipArmor(const ArmorItem* armor);
  void DropWeapon();
  // Clears the weapon without a pickable and without a stats update (a restored run replaces it).
  void DeleteWeapon();
  void DropArmor(ArmorItem::armorType type);
  // Empties the equipment silently (the owner respawns and gets its authored set again); the
  // counted items stay.
  void Clear();
  int32_t GetItemAmount(const InventoryItem* item) const;

  // Adds the worn pieces' boosts into `stats` (the left operand) and returns it; the shared
  // boosts are not changed. The owner's stats recompute calls this.
  Bravik::FightSystem::CharacterStats& AddEquipmentStats(Bravik::FightSystem::CharacterStats& stats) const;

  eng::Event<> OnInventoryChange;
  // Every item given through AddItem, of any kind, before it is stored or worn.
  eng::Event<const InventoryItem*> OnItemAdded;

 private:
  const ArmorItem*& Slot(ArmorItem::armorType type);
  void ShowWeapon(const WeaponItem& weapon);
  void UpdateOwnerStats();

  InventoryOwner* _owner = nullptr;
  const WeaponItem* _weapon = nullptr;
  const ArmorItem* _shoulder = nullptr;
  const ArmorItem* _gauntlet = nullptr;
  const ArmorItem* _leg = nullptr;
  std::map<const InventoryItem*, int32_t> _consumables;  // never filled: no item is a consumable
  std::map<const InventoryItem*, int32_t> _genericItems;
};
