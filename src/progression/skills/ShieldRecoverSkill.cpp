/*
 * Adds to the caster's multiplier and takes the same amount back, so several copies stack: two at
 * 0.5 add 1.
 */
#include "progression/skills/ShieldRecoverSkill.h"

#include "fight/Health.h"

void ShieldRecoverSkill::Activate(Character& caster) {
  Skill::Activate(caster);
  caster.GetHealth().ShieldRecoverMultiplier += _multiplier;
}

void ShieldRecoverSkill::Deactivate() {
  Skill::Deactivate();
  if (Character* caster = Caster()) caster->GetHealth().ShieldRecoverMultiplier -= _multiplier;
}
