/*
 * Adds experience to the player's progression, reusing the amount and method fields of the heal
 * reward.
 */
#include "progression/skills/ExperienceKillRewardSkill.h"

#include "core/GameManager.h"

void ExperienceKillRewardSkill::Reward(Character* target) {
  PlayerStats* player = GameManager::PlayerData();
  if (!player) return;
  float amount = _amount;
  if (_method == method::Percent) {
    const Bravik::FightSystem::CharacterData* data = target ? target->Data() : nullptr;
    // A share of 0.25 of 30 experience is 7.5, added as 7; a victim without data counts as 0.
    amount = _amount * static_cast<float>(data ? data->_experience : 0);
  }
  player->AddExperience(static_cast<int32_t>(amount));
}
