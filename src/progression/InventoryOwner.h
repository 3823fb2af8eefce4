// What an inventory needs of its wearer (the character): where dropped pieces land, a stats
// recompute after a change of worn pieces, and a place to show the held weapon. An interface so
// that the inventory sits below the fight code; the character implements it.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace eng {
class SceneObject;
}

class InventoryOwner {
 public:
  virtual ~InventoryOwner() = default;

  // Where a piece this owner drops is spawned (the owner's feet).
  virtual eng::Vec3 DropPosition() const = 0;
  // Recomputes the owner's stats from its data, its worn pieces and its extra stats.
  virtual void UpdateStats() = 0;
  // Attaches `instance` (null when the model loaded nothing) as the held weapon, placed by the
  // offsets; `stance` picks the animation stance.
  virtual void SetWeaponVisual(eng::SceneObject* instance, const eng::Vec3& positionOffset, const eng::Quat& rotation,
                               float scale, int32_t stance) = 0;
};
