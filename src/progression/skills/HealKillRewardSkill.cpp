/*
 * Rolls the chance first, then heals the caster.
 */
#include "progression/skills/HealKillRewardSkill.h"

#include "engine/core/Random.h"
#include "fight/Health.h"

void HealKillRewardSkill::Reward(Character*) {
  Character* caster = Caster();
  if (!caster) return;
  // The draw stops at 0.99, so a chance of 1 passes every time.
  if (eng::Random::Range(0.f, 0.99f) > _chances) return;
  Bravik::FightSystem::Health& health = caster->GetHealth();
  health.Heal(_method == method::Fixed ? _amount : _amount * health.MaxHealth());
}
