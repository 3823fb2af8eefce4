// An orb that circles the caster along three authored curves and, every `_shootRate` seconds,
// shoots at up to `_maxTargets` characters in range; each shot knocks the orb back a little.
#pragma once

#include "core/tools/AdvanceAnimationCurve.h"
#include "core/tools/CurveAsset.h"
#include "engine/assets/References.h"
#include "engine/core/Ref.h"
#include "fight/MoveFrames.h"
#include "fight/records/DeathTypeReference.h"
#include "progression/skills/Skill.h"

#include <array>
#include <cstdint>

namespace eng {
class Collider;
class Transform;
}  // namespace eng

class OrbSkill final : public Skill {
 public:
  void Activate(Character& caster) override;
  void Deactivate() override;
  void Tick() override;
  KF_SKILL_CLONE(OrbSkill)

  // Places the orb at the caster's body centre plus its orbit (and knock-back) offset.
  void PositionRoutine();
  // Counts down to the next shot and fires it.
  void ShootRoutine();

  eng::Transform* OrbInstance() const { return _orbInstance.Get(); }
  const eng::Vec3& KnockbackDirection() const { return _knockbackDirection; }
  bool Knockbacking() const { return _knockbacking; }

  eng::TemplateRef _spawnEffect;
  eng::TemplateRef _despawnEffect;
  eng::TemplateRef _orbPrefab;
  float _orbitingSpeed = 1;
  eng::Vec3 _orbitMultiplier{0, 1, 0};
  Bravik::Tools::AdvanceAnimationCurve _orbitX;
  Bravik::Tools::AdvanceAnimationCurve _orbitY;
  Bravik::Tools::AdvanceAnimationCurve _orbitZ;
  float _shootRate = 1;  // seconds between shots
  int32_t _maxTargets = 1;
  float _detectionRange = 10;
  Bravik::FightSystem::ProjectileFrameData _projectile;
  Bravik::FightSystem::DeathTypeReference _deathType;
  float _sliceChance = 0;
  float _shootKnockback = 0;
  float _knockBackRecovery = 1;
  ENG_FIELDS_BASE(Skill, _spawnEffect, _despawnEffect, _orbPrefab, _orbitingSpeed, _orbitMultiplier, _orbitX, _orbitY,
                  _orbitZ, _shootRate, _maxTargets, _detectionRange, _projectile, _deathType, _sliceChance,
                  _shootKnockback, _knockBackRecovery)

 private:
  eng::Vec3 BodyCenter(const Character& character) const;

  eng::Ref<eng::Transform> _orbInstance;
  float _currentShootTime = 0;
  float _currentKnockback = 0;
  float _currentKnockbackRecovery = 0;
  eng::Vec3 _knockbackDirection{0};
  bool _knockbacking = false;
  std::array<eng::Collider*, 5> _collisionHits{};
};
