/*
 * Listens to the player's experience from Activate to Deactivate and heals the manager's current
 * hero, not the skill's caster, when a change crosses a level.
 */
#include "progression/skills/LevelUpRestore.h"

#include "core/GameManager.h"
#include "fight/Health.h"
#include "progression/LevelProgress.h"

void LevelUpRestore::Activate(Character& caster) {
  Skill::Activate(caster);
  _player = GameManager::PlayerData();
  if (_player) _player->OnExperience.Subscribe(this, &LevelUpRestore::OnExperience);
}

void LevelUpRestore::Deactivate() {
  Skill::Deactivate();
  // The stored pointer is compared before it is used: if the player data has been replaced, the
  // old one is not touched.
  if (_player && _player == GameManager::PlayerData())
    _player->OnExperience.Unsubscribe(this, &LevelUpRestore::OnExperience);
  _player = nullptr;
}

void LevelUpRestore::OnExperience(int32_t experience, int32_t previous) {
  GameManager* manager = GameManager::Instance();
  const GameSetup* setup = manager ? manager->Setup() : nullptr;
  const LevelProgress* curve = setup ? setup->PlayerLevelProgress() : nullptr;
  Character* hero = manager ? manager->Player() : nullptr;
  // The event gives the new total first, while the curve takes the previous one first. Gains
  // within a level end here.
  if (!curve || !hero || curve->GetLevelIncrease(previous, experience) <= 0) return;
  Bravik::FightSystem::Health& health = hero->GetHealth();
  switch (_restoreMethod) {
    // Every health kind comes back full (the generic kind's RestoreHealth does nothing).
    case restoreMethod::Full: health.Heal(health.MaxHealth()); break;
    // An amount of 0.25 with 120 maximum health heals 30.
    case restoreMethod::Percent: health.Heal(health.MaxHealth() * _amount); break;
    case restoreMethod::Fixed: health.Heal(_amount); break;
  }
}
