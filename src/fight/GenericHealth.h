// Health as a float amount: a hit costs its damage.
#pragma once

#include "fight/Health.h"

namespace Bravik::FightSystem {

class GenericHealth final : public Health {
 public:
  float PercentHealth() const override { return _health / _maxHealth; }
  float MaxHealth() const override { return _maxHealth; }
  float CurrentHealth() const override { return _health; }
  void SetStats(const CharacterStats& stats, bool heal) override;
  // A raised shield takes the whole hit (what goes beyond it is lost) and breaks at 0.
  void Damage(float amount) override;
  void Heal(float amount) override;
  void SetHealth(float amount) override;
  void SetHealth(float maxAmount, float currentAmount) override;

  float _health = 0;
  float _maxHealth = 0;
  ENG_FIELDS_BASE(Health, _health, _maxHealth)
};

}  // namespace Bravik::FightSystem
