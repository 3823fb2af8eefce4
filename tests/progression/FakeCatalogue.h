// A catalogue for PlayerStats tests: a curve, prices and skills set by the test.
#pragma once

#include "progression/LevelProgressAdditive.h"
#include "progression/PlayerCatalogue.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace progression_test {

// Lookups are answered from public vectors that a test fills directly, with the id as the index.
class FakeCatalogue final : public PlayerCatalogue {
 public:
  FakeCatalogue() {
    // Every further level costs 10 more than the last: steps of 100, 110, 120 and 130 add up to
    // the totals noted below.
    curve._baseExperience = 100;
    curve._scaling = 10;
    curve._levelCap = 5;  // E = 0, 100, 210, 330, 460
  }

  const LevelProgress* PlayerLevelProgress() const override { return &curve; }
  int32_t SkillPointsByLevelUp() const override { return pointsPerLevel; }
  std::optional<int32_t> CharacterPrice(int32_t id) const override {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. An
    // unknown id gives nullopt, which differs from a price of 0.
    if (id < 0 || id >= static_cast<int32_t>(characterPrices.size())) return std::nullopt;
    return characterPrices[static_cast<size_t>(id)];
  }
  std::optional<int32_t> UpgradeStepCost(int32_t upgrade, int32_t step) const override {
    if (upgrade < 0 || upgrade >= static_cast<int32_t>(upgradeCosts.size())) return std::nullopt;
    const auto& steps = upgradeCosts[static_cast<size_t>(upgrade)];
    // The step is checked against its own upgrade's list, since the lists may differ in length.
    if (step < 0 || step >= static_cast<int32_t>(steps.size())) return std::nullopt;
    return steps[static_cast<size_t>(step)];
  }
  int32_t SkillsAmount() const override { return static_cast<int32_t>(skills.size()); }
  std::optional<SkillEntry> GetSkill(int32_t id) const override {
    if (id < 0 || id >= SkillsAmount()) return std::nullopt;
    return skills[static_cast<size_t>(id)];
  }
  void GivePassiveSkill(int32_t id) const override { given.push_back(id); }

  LevelProgressAdditive curve;
  int32_t pointsPerLevel = 1;
  std::vector<int32_t> characterPrices;
  std::vector<std::vector<int32_t>> upgradeCosts;
  std::vector<SkillEntry> skills;
  // Mutable because GivePassiveSkill is const in the interface, yet has to record the ids in the
  // order given.
  mutable std::vector<int32_t> given;
};

}  // namespace progression_test
