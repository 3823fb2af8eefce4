// What PlayerStats reads of the game's authored records and of the hero: the level curve and the
// skill points per level of the settings, the prices of the catalogue, and the skill catalogue.
// The game core supplies one over its settings record (GameManager); tests supply their own.
// Kept an interface so that the save and progression records sit below the game core.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class LevelProgress;

class PlayerCatalogue {
 public:
  // The skill kinds; the skill assets keep the same values.
  enum class skillType : int32_t { Passive = 0, Active = 1 };

  struct SkillEntry {
    std::string name;
    skillType type = skillType::Passive;
  };

  virtual ~PlayerCatalogue() = default;

  // The hero's experience curve, or null when the settings name none.
  virtual const LevelProgress* PlayerLevelProgress() const = 0;
  virtual int32_t SkillPointsByLevelUp() const = 0;
  // Price in gold of a playable character, or nothing when the catalogue has no such character.
  virtual std::optional<int32_t> CharacterPrice(int32_t id) const = 0;
  // Cost in gold of one step of an upgrade, or nothing when the upgrade or the step does not exist.
  virtual std::optional<int32_t> UpgradeStepCost(int32_t upgrade, int32_t step) const = 0;

  // The skill catalogue: one skill state per entry. Empty until the skill system fills it.
  virtual int32_t SkillsAmount() const { return 0; }
  virtual std::optional<SkillEntry> GetSkill(int32_t) const { return std::nullopt; }
  // Gives a passive skill to the hero for the rest of the run; a second give is ignored.
  virtual void GivePassiveSkill(int32_t) const {}
};
