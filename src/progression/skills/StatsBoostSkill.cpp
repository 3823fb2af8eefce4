/*
 * Lends the caster stats and takes them back; `_heal` matters only when adding.
 */
#include "progression/skills/StatsBoostSkill.h"

void StatsBoostSkill::Activate(Character& caster) {
  Skill::Activate(caster);
  caster.AddStats(_stats, _heal);
}

void StatsBoostSkill::Deactivate() {
  Skill::Deactivate();
  if (Character* caster = Caster()) caster->RemoveStats(_stats);
}
