// The player's progression while the application runs. The lasting part (gold, unlocked heroes,
// selected hero, upgrade levels) is mirrored into the save manager's player data on every change;
// the run part (experience, skill points, skill states, deaths) is reset at the start of every
// play scene and restored from the run snapshot. One per application run, owned by the game core
// and reached through GameManager::PlayerData().
//
// Prices, the level curve and the skill catalogue come from a PlayerCatalogue that the current
// play scene's coordinator hands in; without one, levels and purchases are unavailable.
#pragma once

#include "engine/core/Event.h"
#include "progression/PlayerCatalogue.h"

#include <cstdint>
#include <vector>

class PlayerStats {
 public:
  enum class skillState : int32_t { Locked = 0, Unlocked = 1, Owned = 2 };
  using skillType = PlayerCatalogue::skillType;

  PlayerStats(int32_t experience, int32_t gold, const PlayerCatalogue* catalogue = nullptr);
  PlayerStats(const PlayerStats&) = delete;
  PlayerStats& operator=(const PlayerStats&) = delete;

  // Sets experience and gold, makes the skill states when there are none yet, raises OnAddGold(gold).
  void Setup(int32_t experience, int32_t gold);

  // Where prices, the curve and the skills come from; may be null (then levels and purchases are
  // unavailable). The catalogue must outlive its use here or be replaced first.
  void SetCatalogue(const PlayerCatalogue* catalogue) { _catalogue = catalogue; }
  const PlayerCatalogue* Catalogue() const { return _catalogue; }

  int32_t Experience() const { return _experience; }
  // GetLevelByExperience(experience, Ceiling, false) of the curve; 0 without a curve.
  int32_t Level() const;
  const std::vector<skillState>& SkillStates() const { return _skillStates; }
  void SetSkillStates(std::vector<skillState> states) { _skillStates = std::move(states); }
  int32_t SkillPoints() const { return _skillPoints; }
  int32_t Gold() const { return _gold; }
  const std::vector<bool>& UnlockedCharacters() const { return _unlockedCharacters; }
  const std::vector<int32_t>& UpgradeLevels() const { return _upgradeLevels; }
  int32_t Deaths() const { return _deaths; }
  void SetDeaths(int32_t deaths) { _deaths = deaths; }
  int32_t SelectedCharacter() const { return _selectedCharacter; }

  // --- lasting data (each written to the saved player data)
  void SelectCharacter(int32_t id);                                 // and requests a save
  void GenerateUnlockCharacters(std::vector<bool> characters);     // and requests a save
  void GenerateUpgradeLevels(std::vector<int32_t> upgrades);       // no save request

  // --- experience and skill points
  // Raises OnExperience; grants the levels crossed times the settings' points per level
  // (OnSkillPointsChange when any) and raises OnLevelUp(levels) when levels were gained.
  void AddExperience(int32_t amount);
  void SetExperience(int32_t experience);  // OnExperience(e, e); no levels or points
  void ResetExperience() { _experience = 0; }
  void SetSkillPoints(int32_t points);

  // --- skills, by catalogue id; a negative or unknown id does nothing
  // Needs (but does not spend) a skill point. A passive skill is given to the hero at once.
  void UnlockSkill(int32_t skillId);
  // Spends a point: false for a negative id, no points (logged), or an owned skill.
  bool OwnSkill(int32_t skillId);
  bool SkillIsUnlocked(int32_t skillId) const;
  bool SkillIsOwned(int32_t skillId) const;
  int32_t GetUnlockedSkillsByType(skillType type) const;
  std::vector<int32_t> GetAllUnlockedSkillsByType(skillType type) const;
  // Every skill of the catalogue, Locked.
  void GenerateSkills();

  // --- gold (every change is saved); purchases that cannot be paid change nothing and give false
  void AddGold(int32_t amount);
  bool Buy(int32_t price);
  bool BuyCharacter(int32_t id);
  bool BuyUpgrade(int32_t id);

  // Run data back to the start: deaths, skill points and experience 0, every skill Locked. Silent.
  void Reset();

  eng::Event<int32_t, int32_t> OnExperience;  // (newExperience, previousExperience)
  eng::Event<int32_t> OnLevelUp;              // levels gained at once
  eng::Event<> OnSkillPointsChange;
  eng::Event<> OnUnlockSkill;
  eng::Event<> OnOwnSkill;
  eng::Event<int32_t> OnAddGold;  // the change, negative for spending

 private:
  bool ValidSkill(int32_t skillId) const;
  static void RequestSave();

  int32_t _selectedCharacter = -1;
  int32_t _experience = 0;
  int32_t _skillPoints = 0;
  int32_t _gold = 0;
  int32_t _deaths = 0;
  std::vector<skillState> _skillStates;
  std::vector<bool> _unlockedCharacters;
  std::vector<int32_t> _upgradeLevels;
  const PlayerCatalogue* _catalogue = nullptr;
};
