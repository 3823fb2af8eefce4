// Extra projectiles with some attacks: when the caster starts one of the allowed moves, one
// projectile flies toward each collider on its hit layers within range (characters or not).
#pragma once

#include "engine/assets/References.h"
#include "fight/MoveFrames.h"
#include "fight/records/DeathTypeReference.h"
#include "progression/skills/Skill.h"

#include <array>
#include <vector>

namespace eng {
class Collider;
}

class MoveProjectilesSkill final : public Skill {
 public:
  void Activate(Character& caster) override;
  void Deactivate() override;
  KF_SKILL_CLONE(MoveProjectilesSkill)

  void FireProjectile(const Bravik::FightSystem::Move* move);

  Bravik::FightSystem::ProjectileFrameData _projectile;
  Bravik::FightSystem::DeathTypeReference _deathType;
  float _sliceChance = 0;
  std::vector<eng::AssetRef<Bravik::FightSystem::Move>> _allowedMoves;
  float _detectionRange = 5;
  ENG_FIELDS_BASE(Skill, _projectile, _deathType, _sliceChance, _allowedMoves, _detectionRange)

 private:
  std::array<eng::Collider*, 10> _collisionHits{};
};
