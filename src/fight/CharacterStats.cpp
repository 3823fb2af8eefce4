/*
 * Sets, combines and stores a block of nine float stats. The constructor hands its arguments to
 * SetStats, and AddStats, RemoveStats and operator+ all end in IncreaseStats, which works field by
 * field. Nothing is clamped, so a stat can go below zero. A new stat has to be added to each of
 * these lists and to both record functions.
 */
#include "fight/CharacterStats.h"

namespace Bravik::FightSystem {

CharacterStats::CharacterStats(float health, float shield, float shieldRecoveryDelay, float shieldRecoverySpeed,
                               float forwardSpeed, float rotationSpeed, float movementDrag, float groundRecoveryTime,
                               float damage) {
  SetStats(health, shield, shieldRecoveryDelay, shieldRecoverySpeed, forwardSpeed, rotationSpeed, movementDrag,
           groundRecoveryTime, damage);
}

void CharacterStats::SetStats(float health, float shield, float shieldRecoveryDelay, float shieldRecoverySpeed,
                              float forwardSpeed, float rotationSpeed, float movementDrag, float groundRecoveryTime,
                              float damage) {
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

void CharacterStats::IncreaseStats(const CharacterStats& stats, bool negative) {
  // Removal is addition with the sign turned: a speed of 5 with a boost of 2 becomes 7, and
  // removing the boost gives 5 again.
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

std::array<float, 9> CharacterStats::ToRecord() const {
  return {_health, _shield, _shieldRecoveryDelay, _shieldRecoverySpeed, _damage,
          _forwardSpeed, _rotationSpeed, _movementDrag, _groundRecoveryTime};
}

// Reads by position, so the indices must match ToRecord: damage is r[4] here although it is the
// last constructor argument.
CharacterStats CharacterStats::FromRecord(const std::array<float, 9>& r) {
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

// Because `a` itself comes back, a + b + c adds both b and c into a.
CharacterStats& operator+(CharacterStats& a, const CharacterStats& b) {
  a.AddStats(b);
  return a;
}

}  // namespace Bravik::FightSystem
