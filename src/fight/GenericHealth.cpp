/*
 * Keeps health as a float and sends each hit to the shield or to health, not both. Values are
 * changed before the matching event is raised, so listeners read the new state.
 */
#include "fight/GenericHealth.h"

#include <algorithm>

namespace Bravik::FightSystem {

void GenericHealth::SetStats(const CharacterStats& stats, bool heal) {
  SetRecovery(stats);
  _maxHealth = stats._health;
  if (heal) _health = _maxHealth;
  Raise(OnSetStats, stats);
}

void GenericHealth::Damage(float amount) {
  if (!BeginDamage()) return;
  if (HaveShield()) {
    _shield -= amount;
    if (_shield <= 0) {
      // A hit of 8 on a shield of 5 ends here with shield 0 and health untouched.
      _shield = 0;
      if (_character) _character->BreakShield();
    }
  } else {
    _health -= amount;
    Raise(OnLoseHealth, amount);
  }
  if (_health <= 0) Die();
}

void GenericHealth::Heal(float amount) {
  if (_dead) return;
  _health = std::min(_maxHealth, _health + amount);
  Raise(OnHeal, amount);
}

// Leaves the dead flag alone; RestoreStats clears it separately.
void GenericHealth::SetHealth(float amount) { _health = std::min(_maxHealth, amount); }

void GenericHealth::SetHealth(float maxAmount, float currentAmount) {
  _maxHealth = maxAmount;
  _health = currentAmount;
}

}  // namespace Bravik::FightSystem
