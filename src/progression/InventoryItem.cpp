/*
 * Turns a dropped item into a pickable in the world: the Drop overloads settle the point and
 * force, and SpawnItem loads the template and passes it to the current ItemSpawner.
 */
#include "progression/InventoryItem.h"

#include "engine/core/Log.h"
#include "progression/InventoryOwner.h"
#include "progression/ItemSpawner.h"

void InventoryItem::Drop(InventoryOwner* dropper) const { Drop(dropper, eng::Vec3(0)); }

void InventoryItem::Drop(InventoryOwner* dropper, const eng::Vec3& spawnForce) const {
  if (!dropper) return;  // nowhere to put it
  SpawnItem(dropper->DropPosition(), spawnForce);
  // Runs even if nothing was spawned; the caller must have emptied the slot first, or the dropped
  // piece still counts.
  dropper->UpdateStats();
}

void InventoryItem::Drop(const eng::Vec3& point, const eng::Vec3& spawnForce) const { SpawnItem(point, spawnForce); }

void InventoryItem::SpawnItem(const eng::Vec3& point, const eng::Vec3& forces) const {
  if (_pickableObject.AssetEmpty()) return;
  const eng::Template* pickable = _pickableObject.LoadAsset();
  if (!pickable) return;
  ItemSpawner* spawner = ItemSpawner::Current();
  if (!spawner) {
    eng::Log::Warning("No pickable spawner: dropped item ", _name, " is lost");
    return;
  }
  spawner->SpawnPickable(*pickable, *this, point, forces);
}
