// The health every character carries: an amount (GenericHealth) or whole units such as hearts
// (UnitHealth), each with an optional shield that soaks hits and regenerates after a quiet
// spell. Created by the character on first use; joins the managed loop while enabled and
// regenerates the shield in the physics step. Once dead, damage and healing are ignored until
// RestoreStats.
#pragma once

#include "core/IUpdateable.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "fight/IHealthOwner.h"
#include "fight/records/CharacterStats.h"

namespace Bravik::FightSystem {

class Health : public eng::Component, public IUpdateable {
 public:
  virtual float PercentHealth() const = 0;
  // Shield over max shield while the shield is up, else 0.
  virtual float PercentShield() const { return HaveShield() ? _shield / _maxShield : 0; }
  virtual bool HaveShield() const { return _shield > 0; }
  virtual float MaxHealth() const = 0;
  virtual float CurrentHealth() const = 0;
  virtual float MaxShield() const { return _maxShield; }
  virtual float Shield() const { return _shield; }
  // Takes max health and shield, and the recovery delay and speed, from the stats (the current
  // shield stays); with `heal` health becomes the new maximum. Raises OnSetStats last.
  virtual void SetStats(const CharacterStats& stats, bool heal) = 0;
  virtual void Damage(float amount) = 0;
  virtual void Die();
  virtual void Heal(float amount) = 0;
  virtual void SetHealth(float amount) = 0;
  virtual void SetHealth(float maxAmount, float currentAmount) = 0;
  virtual void SetShield(float amount);
  virtual void SetShield(float maxAmount, float currentAmount);
  virtual void RestoreHealth() {}
  // Alive again with full health and shield (respawn, revive).
  virtual void RestoreStats();

  bool Dead() const { return _dead; }
  bool ShieldInUnits() const { return _shieldInUnits; }
  void SetShieldInUnits(bool units) { _shieldInUnits = units; }
  float CurrentShieldTime() const { return _currentShieldTime; }
  IHealthOwner* Character() const { return _character; }

  // Shield regeneration over one physics step of `step` seconds.
  void RecoverShield(float step);

  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedUpdate() override {}
  void ManagedFixedUpdate() override;
  void ManagedLateUpdate() override {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  eng::Event<const CharacterStats&> OnSetStats;
  eng::Event<float> OnLoseHealth;
  eng::Event<float> OnHeal;
  eng::Event<float> OnShieldRecover;

  bool _dead = false;
  float _shield = 0;
  float _maxShield = 0;
  float _shieldRecoveryDelay = 0;  // seconds without damage before the shield regenerates
  float _shieldRecoverySpeed = 0;  // shield per second; 0 or less disables regeneration
  float _currentShieldTime = 0;    // seconds since the last damage
  bool _shieldInUnits = false;     // unit health: a shield hit removes 1, not the amount
  float ShieldRecoverMultiplier = 1;  // skills add to and subtract from it
  ENG_FIELDS(_dead, _shield, _maxShield, _shieldRecoveryDelay, _shieldRecoverySpeed, _currentShieldTime,
             _shieldInUnits, ShieldRecoverMultiplier)

 protected:
  // The shared start of a hit: nothing when dead, and the regeneration wait starts again.
  bool BeginDamage();
  void SetRecovery(const CharacterStats& stats);
  template <class... Args, class... Values>
  static void Raise(eng::Event<Args...>& event, Values&&... values) {
    if (event.HasSubscribers()) event.Invoke(std::forward<Values>(values)...);
  }

  IHealthOwner* _character = nullptr;  // owner, found on the same object when created
};

}  // namespace Bravik::FightSystem
