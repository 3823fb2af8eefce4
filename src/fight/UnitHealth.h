// Health as whole units (hearts): every hit costs one unit whatever its damage. The shield
// soaks the damage amount, or one unit per hit with ShieldInUnits; it is not broken visibly.
#pragma once

#include "fight/Health.h"

#include <cstdint>

namespace Bravik::FightSystem {

class UnitHealth final : public Health {
 public:
  float PercentHealth() const override { return static_cast<float>(_health) / static_cast<float>(_maxHealth); }
  float MaxHealth() const override { return static_cast<float>(_maxHealth); }
  float CurrentHealth() const override { return static_cast<float>(_health); }
  void SetStats(const CharacterStats& stats, bool heal) override;
  void Damage(float amount) override;
  // Whole units only: the amount is truncated towards zero.
  void Heal(float amount) override;
  void SetHealth(float amount) override;
  void SetHealth(float maxAmount, float currentAmount) override;
  void RestoreHealth() override { Heal(static_cast<float>(_maxHealth)); }

  int32_t _health = 0;
  int32_t _maxHealth = 0;
  ENG_FIELDS_BASE(Health, _health, _maxHealth)
};

}  // namespace Bravik::FightSystem
