/*
 * Joins the game manager's lookup by collider on enable and leaves it on disable; Damage passes
 * each hit on to whoever listens.
 */
#include "fight/Damageable.h"

#include "core/GameManager.h"
#include "engine/physics/Collider.h"

namespace Bravik::FightSystem {

void Damageable::Damage(Character* origin, const HitData& hit) {
  if (OnDamage.HasSubscribers()) OnDamage.Invoke(origin, hit);
}

void Damageable::OnEnable() {
  if (!_init) {
    _collider = GetComponent<eng::Collider>();
    _init = true;
  }
  GameManager* manager = GameManager::Instance();
  if (!manager || !_collider) return;
  manager->AddDamageable(this, _collider);
  // Set only after a real registration, so OnDisable does nothing when the manager or collider was
  // missing.
  _registered = _collider;
}

void Damageable::OnDisable() {
  if (!_registered) return;
  if (GameManager* manager = GameManager::Instance()) manager->RemoveDamageable(this, _registered);
  _registered = nullptr;
}

}  // namespace Bravik::FightSystem
