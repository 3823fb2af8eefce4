// Restores the hero's health on every level gained: in full, by a share of its maximum health, or
// by a fixed amount.
#pragma once

#include "progression/skills/Skill.h"

#include <cstdint>

class PlayerStats;

class LevelUpRestore final : public Skill {
 public:
  enum class restoreMethod : int32_t { Full = 0, Percent = 1, Fixed = 2 };

  void Activate(Character& caster) override;
  void Deactivate() override;
  KF_SKILL_CLONE(LevelUpRestore)

  restoreMethod _restoreMethod = restoreMethod::Full;
  float _amount = 0;
  ENG_FIELDS_BASE(Skill, _restoreMethod, _amount)

 private:
  void OnExperience(int32_t experience, int32_t previous);

  PlayerStats* _player = nullptr;  // the progression subscribed to (it outlives scenes)
};
