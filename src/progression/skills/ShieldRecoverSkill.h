// Faster shield regeneration: adds to the caster's shield-recovery multiplier while it runs.
#pragma once

#include "progression/skills/Skill.h"

class ShieldRecoverSkill final : public Skill {
 public:
  void Activate(Character& caster) override;
  void Deactivate() override;
  KF_SKILL_CLONE(ShieldRecoverSkill)

  float _multiplier = 0.5f;
  ENG_FIELDS_BASE(Skill, _multiplier)
};
