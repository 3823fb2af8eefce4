/*
 * Ties Reward to the caster's kill event between Activate and Deactivate.
 */
#include "progression/skills/KillRewardSkill.h"

void KillRewardSkill::Activate(Character& caster) {
  Skill::Activate(caster);
  caster.OnKillConfirm.Subscribe(this, &KillRewardSkill::OnKill);
}

void KillRewardSkill::Deactivate() {
  Skill::Deactivate();
  // Relies on Caster() still answering after the base Deactivate.
  if (Character* caster = Caster()) caster->OnKillConfirm.Unsubscribe(this, &KillRewardSkill::OnKill);
}
