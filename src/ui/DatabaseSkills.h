// The skills screen's view of the play scene's catalogue (GameDatabase): names, icons,
// descriptions and kinds of the skill assets, and the move of each active skill.
#pragma once

#include "ui/SkillScreenCatalogue.h"

class GameDatabase;

namespace Bravik::UI {

class DatabaseSkills final : public SkillScreenCatalogue {
 public:
  explicit DatabaseSkills(const GameDatabase* database) : _database(database) {}
  int32_t SkillsAmount() const override;
  std::optional<Entry> GetSkill(int32_t id) const override;

 private:
  const GameDatabase* _database;
};

}  // namespace Bravik::UI
