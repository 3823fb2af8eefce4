/*
 * Spawns an orb at the caster, moves it along its curves and fires from it. Each Tick places the
 * orb first and shoots second, so shots leave from the position of the current step. A shot sets
 * the knock-back state that PositionRoutine then plays out over the following steps. Both routines
 * count in fixed time steps, so Tick must run once per physics step.
 */
#include "progression/skills/OrbSkill.h"

#include "core/GameManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "progression/skills/SkillProjectiles.h"

#include <cmath>

namespace {
// Keeps the part above the lower whole number: 2.25 gives 0.25 and -0.25 gives 0.75, so the curves
// repeat in either direction.
float Fraction(double value) { return static_cast<float>(value - std::floor(value)); }
}  // namespace

void OrbSkill::Activate(Character& caster) {
  Skill::Activate(caster);
  GameManager* manager = GameManager::Instance();
  eng::Vec3 effectPoint = BodyCenter(caster);
  if (manager && _orbPrefab) {
    _orbInstance = manager->Spawn(_orbPrefab.Get(), effectPoint);
    // Moves the orb onto its orbit right away, so the spawn effect appears there and not at the
    // body centre.
    PositionRoutine();
    if (_orbInstance) effectPoint = _orbInstance->Position();
  }
  if (manager && _spawnEffect) manager->Spawn(_spawnEffect.Get(), effectPoint);
  // The first shot comes one full interval after activation.
  _currentShootTime = _shootRate;
}

void OrbSkill::Tick() {
  PositionRoutine();
  ShootRoutine();
}

void OrbSkill::PositionRoutine() {
  Character* caster = Caster();
  eng::Transform* orb = _orbInstance.Get();
  if (!caster || !orb) return;
  // Taken from the engine's clock rather than from activation. At 7.5 s, speed 0.5 and multiplier
  // 1 the curve is read at 0.75; a multiplier of 0 holds its axis at the curve's start.
  const double t = eng::Time::Elapsed() * _orbitingSpeed;
  eng::Vec3 offset(_orbitX.Evaluate(Fraction(t * _orbitMultiplier.x)), _orbitY.Evaluate(Fraction(t * _orbitMultiplier.y)),
                   _orbitZ.Evaluate(Fraction(t * _orbitMultiplier.z)));
  if (_knockbacking) {
    const float step = eng::Time::FixedDeltaTime();
    // The push grows each step while the recovery builds up until it wins. With knock-back 10,
    // recovery 1 and a step of 0.02, the offset is 0.2 - 0.004 = 0.196 after one step and about
    // 0.384 after two.
    _currentKnockback += _shootKnockback * step;
    _currentKnockbackRecovery += _knockBackRecovery * step * _currentKnockback;
    _currentKnockback -= _currentKnockbackRecovery;
    if (_currentKnockback <= 0) {
      _currentKnockback = 0;
      _currentKnockbackRecovery = 0;
      _knockbacking = false;
    }
  }
  // Before the first shot the direction is zero, and normalizing it would put NaN into the orb's
  // position.
  if (glm::dot(_knockbackDirection, _knockbackDirection) > 0)
    offset += glm::normalize(_knockbackDirection) * _currentKnockback;
  orb->SetPosition(BodyCenter(*caster) + offset);
}

void OrbSkill::ShootRoutine() {
  Character* caster = Caster();
  if (!caster) return;
  _currentShootTime -= eng::Time::FixedDeltaTime();
  if (_currentShootTime > 0) return;
  _currentShootTime = _shootRate;
  GameManager* manager = GameManager::Instance();
  if (!manager) return;
  const eng::Vec3 from = _orbInstance ? _orbInstance->Position() : BodyCenter(*caster);
  // Range is measured from the caster, not from the orb, and the buffer limits the search to five
  // colliders, whatever `_maxTargets` says.
  const int count = eng::Physics::OverlapSphere(caster->GetTransform().Position(), _detectionRange, _collisionHits,
                                                static_cast<eng::LayerMask>(caster->HitsLayer()));
  int32_t shots = 0;
  for (int i = 0; i < count && shots < _maxTargets; ++i) {
    Character* target = manager->GetCharacter(_collisionHits[static_cast<size_t>(i)]);
    // Colliders without a character, and the caster itself, do not use up a shot.
    if (!target || target == caster) continue;
    const eng::Vec3 aim = BodyCenter(*target) - from;
    // Flights keep pointing at their frame data: fire the catalogue asset's, which outlives this copy.
    FireSkillProjectile(*caster, static_cast<const OrbSkill&>(Source())._projectile, _deathType, _sliceChance, &from, aim);
    ++shots;
    _knockbacking = true;
    // Accumulates over every shot of the skill's life (never reset).
    _knockbackDirection -= aim;
  }
}

void OrbSkill::Deactivate() {
  Skill::Deactivate();
  GameManager* manager = GameManager::Instance();
  eng::Vec3 point = CasterPosition();
  if (eng::Transform* orb = _orbInstance.Get()) {
    // Read before the orb is given back, so the despawn effect plays where it last was; without an
    // orb the caster's position serves.
    point = orb->Position();
    if (manager) manager->Despaw(orb);
  }
  _orbInstance = nullptr;
  if (manager && _despawnEffect) manager->Spawn(_despawnEffect.Get(), point);
}

eng::Vec3 OrbSkill::BodyCenter(const Character& character) const {
  eng::Transform* center = character.BodyCenter();
  return center ? center->Position() : character.GetTransform().Position();
}
