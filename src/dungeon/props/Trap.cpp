/*
 * Turns switch requests into a delayed on/off state and deals damage while that state is on.
 * Switch records the wanted state in _goingOn and starts a countdown if none is running;
 * ActivationDelay copies it into _isOn when the time is up. ManagedFixedUpdate runs the countdown
 * first, so FixedRoutine and DamageRoutine see the state of the same step.
 */
#include "dungeon/props/Trap.h"

#include "core/GameManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using Bravik::FightSystem::TickHitRecords;

void Trap::Awake() {
  // Decided before any use is spent, so a limited trap that counts down to 0 is not taken for an
  // unlimited one.
  _infiniteUses = _uses <= 0;
  _animator = GetComponentInChildren<eng::Animator>(true);
  _onAnimationHash = eng::Animator::StringToHash(_onAnimation);
  if (GameManager* manager = GameManager::Instance(); manager && manager->Setup())
    for (const auto& team : manager->Setup()->Teams())
      if (team) _targetsLayer |= team->SelfLayer().Mask();
  Setup();
  if (!_alwaysOn) return;
  if (!_infiniteUses) {
    if (_uses <= 0) return;  // no use left: it stays off
    --_uses;
  }
  _goingOn = true;
  if (!_delayRunning) StartDelay(_activationDelay);
}

void Trap::AddUpdateable() {
  GameManager* manager = GameManager::Instance();
  if (!manager || _registered) return;
  manager->AddUpdateable(this);
  _registered = true;
}

void Trap::RemoveUpdateable() {
  if (!_registered) return;
  // Cleared first, so OnDestroy following OnDisable does not remove the trap twice.
  _registered = false;
  if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void Trap::StartDelay(float seconds) {
  _delayTime = seconds;
  _delayRunning = true;
}

void Trap::Switch(bool on) {
  if (!on && _alwaysOn) return;
  if (on && !_infiniteUses) {
    if (_uses <= 0) return;
    --_uses;
  }
  if (on) OnTriggered.Invoke(*this);
  if (!on) {
    if (_goingOn && _forceActivation && !_isOn) {
      _postponeDeactivation = true;
      return;
    }
    _postponeDeactivation = false;
  }
  _goingOn = on;
  // A running delay is not restarted: it ends in the new target state.
  if (!_delayRunning) StartDelay(on ? _activationDelay : _deactivationDelay);
}

void Trap::ActivationDelay() {
  if (!_delayRunning) return;
  _delayTime -= eng::Time::DeltaTime();
  bool changed = false;
  if (_delayTime <= 0) {
    _delayTime = 0;
    _delayRunning = false;
    // Without _forceActivation, an on and then an off within one 2-second delay leave both flags
    // false, so OnSwitch is not called.
    changed = _isOn != _goingOn;
    _isOn = _goingOn;
  }
  if (eng::Animator* animator = _animator.Get()) animator->SetBool(_onAnimationHash, _isOn);
  if (!_isOn) _hitsRecord.clear();
  if (!changed) return;
  OnSwitch(_isOn);
  // _isOn is set and the countdown has ended, so this request is not postponed again and starts a
  // full _deactivationDelay.
  if (_postponeDeactivation && _isOn) Switch(false);
}

void Trap::ManagedFixedUpdate() {
  ActivationDelay();
  FixedRoutine();
  DamageRoutine();
}

void Trap::DamageRoutine() {
  if (!_isOn) return;
  TickHitRecords(_hitsRecord, eng::Time::DeltaTime());
  const eng::Transform* origin = _damageOrigin ? _damageOrigin.Get() : &GetTransform();
  _firstHit = nullptr;
  _hitData.OverlapHit(origin->Position(), _collisionHits, nullptr, _hitsRecord, _deathType, _sliceChance,
                      _targetsLayer, _firstHit, false, origin);
}
