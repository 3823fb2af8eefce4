/*
 * Throws one drawn weapon from the buyer's position.
 */
#include "progression/run/StatueUpgradeItem.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "fight/Character.h"
#include "progression/WeaponItem.h"

#include <cmath>

eng::Vec3 StatueUpgradeItem::SpawnForce(const eng::Vec3& u) const {
  // `u.y` is unused: for u (0.5, -0.2, -0.4) and force (4, -3) the throw is (2, 3, -1.6), upward
  // whatever the sign.
  return {u.x * _spawnForce.x, std::abs(_spawnForce.y), u.z * _spawnForce.x};
}

void StatueUpgradeItem::ApplyUpgrade(Bravik::FightSystem::Character& character) const {
  const eng::Vec3 u = eng::Random::InsideUnitSphere();
  const WeaponItem* item = _items.GetRandomItem();
  if (!item) return;
  item->Drop(character.GetTransform().Position(), SpawnForce(u));
}
