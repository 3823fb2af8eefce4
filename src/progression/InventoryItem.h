// An item asset: what lies on the floor as a pickable and what a character carries. The kinds
// (equipment, weapons, armour) derive from it; plain items (keys and the like) are counted by
// the inventory. Files name their kind with "type" ("InventoryItem", "WeaponItem", "ArmorItem").
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"
#include "progression/ResourceAsset.h"

#include <cstdint>
#include <string>

class InventoryOwner;

class InventoryItem : public eng::Asset {
 public:
  // No kind reports Consumable; it is kept for the stored values.
  enum class type : int32_t { Item = 0, Consumable = 1, Weapon = 2, Armor = 3 };

  virtual type Type() const { return type::Item; }
  // Display text of the kind.
  virtual std::string ItemTypeName() const { return "Item"; }

  bool ShowParticleEffects() const { return _showParticleEffects; }
  bool FloatEffect() const { return _floatEffect; }
  const eng::Sprite& Icon() const { return _icon; }
  const std::string& Name() const { return _name; }
  const eng::Material* PickableMaterial() const { return _pickableMaterial.Get(); }
  const std::string& PickupMessage() const { return _pickupMessage; }

  // Spawns this item at the dropper's feet, then recomputes the dropper's stats; nothing
  // without a dropper.
  void Drop(InventoryOwner* dropper) const;
  void Drop(InventoryOwner* dropper, const eng::Vec3& spawnForce) const;
  void Drop(const eng::Vec3& point, const eng::Vec3& spawnForce) const;
  // Puts a pickable carrying this item at `point`; nothing without a pickable template.
  void SpawnItem(const eng::Vec3& point, const eng::Vec3& forces) const;

  std::string _name;
  eng::Sprite _icon;
  std::string _pickupMessage;
  bool _showParticleEffects = false;  // the level's particles around the dropped item
  bool _floatEffect = false;          // the dropped item bobs up and down
  ResourceAsset _pickableObject;      // template of the pickable that carries the item
  // A procedural shape (eng::MeshRenderer::Primitive; 0 keeps the pickable template's own mesh).
  int32_t _pickableMesh = 0;
  eng::AssetRef<eng::Material> _pickableMaterial;
  float _pickableScale = 1;
  ENG_FIELDS(_name, _icon, _pickupMessage, _showParticleEffects, _floatEffect, _pickableObject, _pickableMesh,
             _pickableMaterial, _pickableScale)
};
