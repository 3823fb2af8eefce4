/*
 * Adds its move to the caster's attacks on activation, if it has one.
 */
#include "progression/skills/MoveSkill.h"

void MoveSkill::Activate(Character& caster) {
  Skill::Activate(caster);
  if (_move) caster.AddAttackMove(_move.Get());
}
