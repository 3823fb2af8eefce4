// Puts dropped items into the world: spawns the item's pickable template through the game
// manager's pools (copied when there is no game manager) and makes its PickableItem carry the
// item with the item's own shape, material and scale. Installed as the process's item spawner
// when the prop types are registered.
#pragma once

#include "progression/ItemSpawner.h"

class PickableSpawner final : public ItemSpawner {
 public:
  void SpawnPickable(const eng::Template& pickable, const InventoryItem& item, const eng::Vec3& point,
                     const eng::Vec3& forces) override;

  // The process's spawner.
  static PickableSpawner& Shared();
};
