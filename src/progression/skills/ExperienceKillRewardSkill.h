// Experience for the player on every kill (no chance roll): a fixed amount or a share of the
// victim's experience, truncated toward zero.
#pragma once

#include "progression/skills/HealKillRewardSkill.h"

class ExperienceKillRewardSkill final : public HealKillRewardSkill {
 public:
  void Reward(Character* target) override;
  KF_SKILL_CLONE(ExperienceKillRewardSkill)
};
