// Heals the caster on a kill, with a chance: a fixed amount or a share of its maximum health.
#pragma once

#include "progression/skills/KillRewardSkill.h"

#include <cstdint>

class HealKillRewardSkill : public KillRewardSkill {
 public:
  enum class method : int32_t { Fixed = 0, Percent = 1 };

  void Reward(Character* target) override;
  KF_SKILL_CLONE(HealKillRewardSkill)

  method _method = method::Fixed;
  float _amount = 0;   // health (Fixed) or fraction of maximum health (Percent)
  float _chances = 0;  // 0..1 against a draw in [0, 0.99]
  ENG_FIELDS_BASE(KillRewardSkill, _method, _amount, _chances)
};
