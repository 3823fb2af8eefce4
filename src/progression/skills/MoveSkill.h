// An active skill: its move becomes one of the caster's attack moves (the skills screen sets the
// equipped ones as the hero's attacks).
#pragma once

#include "engine/assets/References.h"
#include "fight/Move.h"
#include "progression/skills/Skill.h"

class MoveSkill final : public Skill {
 public:
  skillType SkillType() const override { return skillType::Active; }
  const Bravik::FightSystem::Move* GetMove() const { return _move.Get(); }
  void Activate(Character& caster) override;
  KF_SKILL_CLONE(MoveSkill)

  eng::AssetRef<Bravik::FightSystem::Move> _move;
  ENG_FIELDS_BASE(Skill, _move)
};
