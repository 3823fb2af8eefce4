// A stat bonus while the skill runs; with `_heal` the added health is healed as well.
#pragma once

#include "fight/records/CharacterStats.h"
#include "progression/skills/Skill.h"

class StatsBoostSkill final : public Skill {
 public:
  void Activate(Character& caster) override;
  void Deactivate() override;
  KF_SKILL_CLONE(StatsBoostSkill)

  Bravik::FightSystem::CharacterStats _stats;
  bool _heal = false;
  ENG_FIELDS_BASE(Skill, _stats, _heal)
};
