/*
 * Keeps the player's gold, heroes, upgrades, experience and skills, and raises events as they
 * change. Changes to lasting data are first copied into the save manager's player data and a save
 * is requested after that, so the save sees the new values. Experience goes through the
 * catalogue's curve to become levels and skill points, which UnlockSkill requires and OwnSkill
 * spends. Purchases check the id and the price, record what was bought and then take the gold
 * through AddGold.
 */
#include "progression/PlayerStats.h"

#include "engine/core/Log.h"
#include "progression/LevelProgress.h"
#include "progression/SaveManager.h"

#include <algorithm>
#include <optional>
#include <string>

PlayerStats::PlayerStats(int32_t experience, int32_t gold, const PlayerCatalogue* catalogue) : _catalogue(catalogue) {
  // Runs after _catalogue is set, because Setup sizes the skill states from it. No listener can be
  // attached yet, so the gold event reaches nobody here.
  Setup(experience, gold);
}

void PlayerStats::Setup(int32_t experience, int32_t gold) {
  _experience = experience;
  _gold = gold;
  if (_skillStates.empty()) GenerateSkills();
  // Announces the whole total rather than a change; the gold is not copied to the player data
  // here.
  OnAddGold.Invoke(gold);
}

void PlayerStats::RequestSave() {
  // Without a save manager the request is simply dropped, and the stats in memory still work.
  if (SaveManager* manager = SaveManager::Instance()) manager->Save(false);
}

int32_t PlayerStats::Level() const {
  const LevelProgress* curve = _catalogue ? _catalogue->PlayerLevelProgress() : nullptr;
  // With thresholds 0, 100 and 210, an experience of 100 gives level 1 and 101 gives level 2.
  return curve ? curve->GetLevelByExperience(_experience, LevelProgress::levelRound::Ceiling, false) : 0;
}

// --- lasting data -------------------------------------------------------------------------------

void PlayerStats::SelectCharacter(int32_t id) {
  _selectedCharacter = id;
  if (SaveManager* manager = SaveManager::Instance()) manager->PlayerSettingsData().SelectedCharacter().Value = id;
  RequestSave();
}

void PlayerStats::GenerateUnlockCharacters(std::vector<bool> characters) {
  _unlockedCharacters = std::move(characters);
  if (SaveManager* manager = SaveManager::Instance())
    manager->PlayerSettingsData().UnlockedCharacters().Value = _unlockedCharacters;
  RequestSave();
}

void PlayerStats::GenerateUpgradeLevels(std::vector<int32_t> upgrades) {
  _upgradeLevels = std::move(upgrades);
  if (SaveManager* manager = SaveManager::Instance()) manager->PlayerSettingsData().UpgradeLevels().Value = _upgradeLevels;
}

// --- experience ---------------------------------------------------------------------------------

void PlayerStats::AddExperience(int32_t amount) {
  const int32_t previous = _experience;
  _experience += amount;
  OnExperience.Invoke(_experience, previous);
  const LevelProgress* curve = _catalogue ? _catalogue->PlayerLevelProgress() : nullptr;
  // Reads _experience again after the OnExperience listeners have run, so a change they make
  // counts. Those listeners still see the old skill points.
  const int32_t levels = curve ? curve->GetLevelIncrease(previous, _experience) : 0;
  // Two levels at 3 points each give 6. A negative amount can cross thresholds downward, which
  // makes levels negative and takes points back without raising OnLevelUp.
  const int32_t points = levels * (_catalogue ? _catalogue->SkillPointsByLevelUp() : 0);
  _skillPoints += points;
  if (points != 0) OnSkillPointsChange.Invoke();
  if (levels > 0) OnLevelUp.Invoke(levels);
}

void PlayerStats::SetExperience(int32_t experience) {
  _experience = experience;
  OnExperience.Invoke(experience, experience);
}

void PlayerStats::SetSkillPoints(int32_t points) {
  _skillPoints = points;
  OnSkillPointsChange.Invoke();
}

// --- skills -------------------------------------------------------------------------------------

bool PlayerStats::ValidSkill(int32_t skillId) const {
  // The range follows the current state list, not the catalogue, so SetSkillStates also changes
  // which ids are accepted.
  return skillId >= 0 && skillId < static_cast<int32_t>(_skillStates.size());
}

void PlayerStats::GenerateSkills() {
  const int32_t count = _catalogue ? _catalogue->SkillsAmount() : 0;
  // A negative count would become a huge size_t, hence the max with 0.
  _skillStates.assign(static_cast<size_t>(std::max(count, 0)), skillState::Locked);
}

void PlayerStats::UnlockSkill(int32_t skillId) {
  if (_skillPoints < 1 || !ValidSkill(skillId)) return;
  const std::optional<PlayerCatalogue::SkillEntry> skill = _catalogue ? _catalogue->GetSkill(skillId) : std::nullopt;
  // Comes before the Owned check, so a passive skill already held is given again; the catalogue
  // interface specifies that a second give is ignored. A filled skill implies a non-null
  // _catalogue.
  if (skill && skill->type == skillType::Passive) _catalogue->GivePassiveSkill(skillId);
  skillState& state = _skillStates[static_cast<size_t>(skillId)];
  // Keeps an owned skill from dropping back to Unlocked.
  if (state == skillState::Owned) return;
  eng::Log::Info("Unlocking skill No. ", skillId, ": ", skill ? skill->name : std::string());
  state = skillState::Unlocked;
  OnUnlockSkill.Invoke();
}

bool PlayerStats::OwnSkill(int32_t skillId) {
  if (skillId < 0) return false;
  if (_skillPoints <= 0) {
    eng::Log::Info("Not enough skill points");
    return false;
  }
  if (!ValidSkill(skillId)) return false;
  skillState& state = _skillStates[static_cast<size_t>(skillId)];
  if (state == skillState::Owned) return false;
  // A Locked skill may go straight to Owned. State and points are both updated before the events,
  // so listeners see the finished purchase.
  state = skillState::Owned;
  --_skillPoints;
  OnOwnSkill.Invoke();
  OnSkillPointsChange.Invoke();
  return true;
}

bool PlayerStats::SkillIsUnlocked(int32_t skillId) const {
  return ValidSkill(skillId) && _skillStates[static_cast<size_t>(skillId)] != skillState::Locked;
}

bool PlayerStats::SkillIsOwned(int32_t skillId) const {
  return ValidSkill(skillId) && _skillStates[static_cast<size_t>(skillId)] == skillState::Owned;
}

std::vector<int32_t> PlayerStats::GetAllUnlockedSkillsByType(skillType type) const {
  std::vector<int32_t> ids;
  if (!_catalogue) return ids;
  for (int32_t id = 0; id < static_cast<int32_t>(_skillStates.size()); ++id) {
    // Owned skills pass too: anything past Locked counts as unlocked.
    if (_skillStates[static_cast<size_t>(id)] == skillState::Locked) continue;
    const std::optional<PlayerCatalogue::SkillEntry> skill = _catalogue->GetSkill(id);
    if (skill && skill->type == type) ids.push_back(id);
  }
  return ids;
}

int32_t PlayerStats::GetUnlockedSkillsByType(skillType type) const {
  return static_cast<int32_t>(GetAllUnlockedSkillsByType(type).size());
}

// --- gold ---------------------------------------------------------------------------------------

void PlayerStats::AddGold(int32_t amount) {
  if (amount == 0) return;
  _gold += amount;
  OnAddGold.Invoke(amount);
  // Copies _gold after the listeners have run, so gold they add or spend is included.
  if (SaveManager* manager = SaveManager::Instance()) manager->PlayerSettingsData().Gold().Value = _gold;
  RequestSave();
}

bool PlayerStats::Buy(int32_t price) {
  // Spending down to exactly 0 is allowed: 50 gold pays a price of 50.
  if (_gold < price) return false;
  AddGold(-price);
  return true;
}

bool PlayerStats::BuyCharacter(int32_t id) {
  // The hero list sets the valid ids, so GenerateUnlockCharacters must have filled it before a
  // hero can be bought.
  if (!_catalogue || id < 0 || id >= static_cast<int32_t>(_unlockedCharacters.size())) return false;
  const std::optional<int32_t> price = _catalogue->CharacterPrice(id);
  if (!price || _gold < *price) return false;
  // The hero is recorded before the gold is taken, so the save that AddGold requests holds both:
  // no write ever has the gold spent without the hero.
  _unlockedCharacters[static_cast<size_t>(id)] = true;
  if (SaveManager* manager = SaveManager::Instance())
    manager->PlayerSettingsData().UnlockedCharacters().Value = _unlockedCharacters;
  AddGold(-*price);
  return true;
}

bool PlayerStats::BuyUpgrade(int32_t id) {
  if (!_catalogue || id < 0 || id >= static_cast<int32_t>(_upgradeLevels.size())) return false;
  int32_t& level = _upgradeLevels[static_cast<size_t>(id)];
  // Asks for the step after the current one: at level 2, the cost of step 3. No cost means no such
  // step, which is how the catalogue limits the level.
  const std::optional<int32_t> cost = _catalogue->UpgradeStepCost(id, level + 1);
  if (!cost || _gold < *cost) return false;
  // As for heroes: the step is recorded first, so one save holds the step and the gold.
  ++level;
  if (SaveManager* manager = SaveManager::Instance()) manager->PlayerSettingsData().UpgradeLevels().Value = _upgradeLevels;
  AddGold(-*cost);
  return true;
}

// --- run data -----------------------------------------------------------------------------------

void PlayerStats::Reset() {
  _deaths = 0;
  _skillPoints = 0;
  // Sizes the list from the current catalogue, so with none set it ends up empty. Gold, heroes and
  // upgrades are left alone.
  GenerateSkills();
  _experience = 0;
}
