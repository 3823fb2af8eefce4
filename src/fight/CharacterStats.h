// The stat block every character ability adds up from: base stats, equipment, upgrades and
// skills. Addition changes and returns its left operand, so an effective block is built by
// resetting a private record and adding the sources into it; shared records (a data asset's
// stats, an item's boost) are only ever the right-hand operand.
#pragma once

#include "engine/assets/Fields.h"

#include <array>

namespace Bravik::FightSystem {

class CharacterStats {
 public:
  CharacterStats() = default;
  // `damage` comes last here, unlike the field order.
  CharacterStats(float health, float shield, float shieldRecoveryDelay, float shieldRecoverySpeed, float forwardSpeed,
                 float rotationSpeed, float movementDrag, float groundRecoveryTime, float damage);

  void SetStats(float health, float shield, float shieldRecoveryDelay, float shieldRecoverySpeed, float forwardSpeed,
                float rotationSpeed, float movementDrag, float groundRecoveryTime, float damage);
  void ResetStats() { *this = CharacterStats(); }
  void AddStats(const CharacterStats& stats) { IncreaseStats(stats, false); }
  void RemoveStats(const CharacterStats& stats) { IncreaseStats(stats, true); }
  void IncreaseStats(const CharacterStats& stats, bool negative);

  // The stored form: nine floats in field order (health, shield, shield recovery delay,
  // shield recovery speed, damage, forward speed, rotation speed, movement drag, ground recovery).
  std::array<float, 9> ToRecord() const;
  static CharacterStats FromRecord(const std::array<float, 9>& record);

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
CharacterStats& operator+(CharacterStats& a, const CharacterStats& b);

}  // namespace Bravik::FightSystem
