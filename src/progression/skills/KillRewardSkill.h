// A reward each time the caster's hit kills someone (the caster's OnKillConfirm).
#pragma once

#include "progression/skills/Skill.h"

class KillRewardSkill : public Skill {
 public:
  void Activate(Character& caster) override;
  void Deactivate() override;
  virtual void Reward(Character* /*target*/) {}

 private:
  void OnKill(Character* target) { Reward(target); }
};
