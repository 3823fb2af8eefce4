// The stat block every character ability adds up from: base stats, equipment, upgrades and
// skills. Addition changes and returns its left operand, so an effective block is built by
// resetting a private record and adding the sources into it; shared records (a data asset's
// stats, an item's boost) are only ever the right-hand operand.
// Header-only, so that the item records below the fight code can hold stat boosts without
// linking it.
#pragma once

#include "engine/assets/Fields.h"

#include <array>

namespace Bravik::FightSystem {

class CharacterStats {
 public:
  CharacterStats() = default;
  // `damage` comes last here, unlike the field order.
  CharacterStats(float health, float shield, float shieldRecoveryDelay, float shieldRecoverySpeed, float forwardSpeed,
                 float rotationSpeed, float movementDrag, float groundRecoveryTime, float damage) {
    SetStats(health, shield, shieldRecoveryDelay, shieldRecoverySpeed, forwardSpeed, rotationSpeed, movementDrag,
             groundRecoveryTime, damage);
  }

  void SetStats(float health, float shield, float shieldRecoveryDelay, float shieldRecoverySpeed, float forwardSpeed,
                float rotationSpeed, float movementDrag, float groundRecoveryTime, float damage) {
    _health = health;
    _shield = shield;
    _shieldRecoveryDelay = shieldRecoveryDelay;
    _shieldRecoverySpeed = shieldRecoverySpeed;
    _damage = damage;
    _forwardSpeed = forwardSpeed;
    _rotationSpeed = rotationSpeed;
    _movementDrag = movementDrag;
    _groundRecoveryTime = groundRecoveryTime;
  }
  void ResetStats() { *this = CharacterStats(); }
  void AddStats(const CharacterStats& stats) { IncreaseStats(stats, false); }
  void RemoveStats(const CharacterStats& stats) { IncreaseStats(stats, true); }
  void IncreaseStats(const CharacterStats& stats, bool negative) {
    const float sign = negative ? -1.f : 1.f;
    _health += sign * stats._health;
    _shield += sign * stats._shield;
    _shieldRecoveryDelay += sign * stats._shieldRecoveryDelay;
    _shieldRecoverySpeed += sign * stats._shieldRecoverySpeed;
    _damage += sign * stats._damage;
    _forwardSpeed += sign * stats._forwardSpeed;
    _rotationSpeed += sign * stats._rotationSpeed;
    _movementDrag += sign * stats._movementDrag;
    _groundRecoveryTime += sign * stats._groundRecoveryTime;
  }

  // The stored form: nine floats in field order (health, shield, shield recovery delay,
  // shield recovery speed, damage, forward speed, rotation speed, movement drag, ground recovery).
  std::array<float, 9> ToRecord() const {
    return {_health, _shield, _shieldRecoveryDelay, _shieldRecoverySpeed, _damage,
            _forwardSpeed, _rotationSpeed, _movementDrag, _groundRecoveryTime};
  }
  static CharacterStats FromRecord(const std::array<float, 9>& r) {
    CharacterStats s;
    s._health = r[0];
    s._shield = r[1];
    s._shieldRecoveryDelay = r[2];
    s._shieldRecoverySpeed = r[3];
    s._damage = r[4];
    s._forwardSpeed = r[5];
    s._rotationSpeed = r[6];
    s._movementDrag = r[7];
    s._groundRecoveryTime = r[8];
    return s;
  }

  bool operator==(const CharacterStats&) const = default;

  float _health = 0;               // maximum health (amount, or units)
  float _shield = 0;               // maximum shield
  float _shieldRecoveryDelay = 0;  // seconds without damage before the shield regenerates
  float _shieldRecoverySpeed = 0;  // shield per second
  float _damage = 0;               // multiplier on the base damage of every hit dealt
  float _forwardSpeed = 0;         // units per second
  float _rotationSpeed = 0;        // turning rate factor
  float _movementDrag = 0;         // decay rate of pushes
  float _groundRecoveryTime = 0;   // seconds a knocked-down character stays down
  ENG_FIELDS(_health, _shield, _shieldRecoveryDelay, _shieldRecoverySpeed, _damage, _forwardSpeed, _rotationSpeed,
             _movementDrag, _groundRecoveryTime)
};

// Adds `b` into `a` and returns `a` itself.
inline CharacterStats& operator+(CharacterStats& a, const CharacterStats& b) {
  a.AddStats(b);
  return a;
}

}  // namespace Bravik::FightSystem
