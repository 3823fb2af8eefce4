/*
 * Holds what both kinds of health share: the dead flag, the shield and its regeneration timer.
 * Enabling puts the component on the manager's update list, and from then on ManagedFixedUpdate
 * feeds the physics step to RecoverShield. A hit goes through BeginDamage, which restarts the
 * wait.
 */
#include "fight/Health.h"

#include "core/GameManager.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Bravik::FightSystem {

void Health::Die() { _dead = true; }

void Health::SetShield(float amount) { _shield = std::min(_maxShield, amount); }

void Health::SetShield(float maxAmount, float currentAmount) {
  _maxShield = maxAmount;
  _shield = currentAmount;
}

void Health::RestoreStats() {
  _dead = false;
  _shield = _maxShield;
  // Goes through the virtual calls because the derived class stores the health itself.
  SetHealth(MaxHealth());
}

bool Health::BeginDamage() {
  if (_dead) return false;
  _currentShieldTime = 0;
  return true;
}

void Health::SetRecovery(const CharacterStats& stats) {
  _maxShield = stats._shield;
  _shieldRecoveryDelay = stats._shieldRecoveryDelay;
  _shieldRecoverySpeed = stats._shieldRecoverySpeed;
}

void Health::RecoverShield(float step) {
  // A record without a shield has nothing to refill; reporting recoveries for it would only
  // make health bars flash.
  if (_shieldRecoverySpeed <= 0 || _maxShield <= 0 || PercentShield() >= 1) return;
  // Reached only while the shield needs refilling. With a delay of 2 and steps of 0.5, the fourth
  // step after a hit brings the timer to 2 and already refills.
  _currentShieldTime += step;
  if (_currentShieldTime < _shieldRecoveryDelay) return;
  // A speed of 10 with a step of 0.02 and a multiplier of 1 adds 0.2.
  const float amount = _shieldRecoverySpeed * step * ShieldRecoverMultiplier;
  _shield = std::min(_maxShield, _shield + amount);
  Raise(OnShieldRecover, amount);
}

void Health::ManagedFixedUpdate() { RecoverShield(eng::Time::FixedDeltaTime()); }

void Health::AddUpdateable() {
  if (GameManager* manager = GameManager::Instance()) manager->AddUpdateable(this);
}

void Health::RemoveUpdateable() {
  if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void Health::Awake() { _character = GetComponent<IHealthOwner>(); }

void Health::OnEnable() { AddUpdateable(); }

void Health::OnDisable() { RemoveUpdateable(); }

}  // namespace Bravik::FightSystem
