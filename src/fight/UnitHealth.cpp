/*
 * Keeps health as integers: an unshielded hit removes one unit, and healing stops at the maximum.
 */
#include "fight/UnitHealth.h"

#include <algorithm>

namespace Bravik::FightSystem {

void UnitHealth::SetStats(const CharacterStats& stats, bool heal) {
  SetRecovery(stats);
  _maxHealth = static_cast<int32_t>(stats._health);
  if (heal) _health = _maxHealth;
  Raise(OnSetStats, stats);
}

void UnitHealth::Damage(float amount) {
  if (!BeginDamage()) return;
  if (HaveShield()) {
    _shield -= _shieldInUnits ? 1 : amount;
    // Damage beyond the shield is dropped: a shield of 3 hit for 5 ends at 0 and health is
    // untouched.
    if (_shield <= 0) _shield = 0;
  } else {
    _health -= 1;
    Raise(OnLoseHealth, 1.0f);
  }
  if (_health <= 0) Die();
}

void UnitHealth::Heal(float amount) {
  if (_dead) return;
  // Healing by 1.9 adds 1 unit, while listeners still receive 1.9.
  _health = std::min(_maxHealth, _health + static_cast<int32_t>(amount));
  Raise(OnHeal, amount);
}

void UnitHealth::SetHealth(float amount) { _health = std::min(_maxHealth, static_cast<int32_t>(amount)); }

void UnitHealth::SetHealth(float maxAmount, float currentAmount) {
  _maxHealth = static_cast<int32_t>(maxAmount);
  _health = static_cast<int32_t>(currentAmount);
}

}  // namespace Bravik::FightSystem
