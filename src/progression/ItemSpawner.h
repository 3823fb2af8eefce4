// Puts a dropped item into the world: spawns its pickable template (pooled) and makes the
// pickable carry the item. The world side (game manager and pickables) installs one; without
// it, drops spawn nothing and log a warning.
#pragma once

#include "engine/core/Math.h"

namespace eng {
class Template;
}

class InventoryItem;

class ItemSpawner {
 public:
  virtual ~ItemSpawner() = default;

  // Spawns `pickable` at `point`, pushed by `forces`, carrying `item`.
  virtual void SpawnPickable(const eng::Template& pickable, const InventoryItem& item, const eng::Vec3& point,
                             const eng::Vec3& forces) = 0;

  static ItemSpawner* Current();
  // The installer clears it (null) before it goes away.
  static void SetCurrent(ItemSpawner* spawner);
};
