// What the skills screen shows of a skill and the move that equipping an active skill gives the
// hero. The screen reads the play scene's catalogue (DatabaseSkills) unless given another one
// (SkillsUI::SetCatalogue).
#pragma once

#include "engine/ui/Sprite.h"
#include "progression/PlayerCatalogue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Bravik::FightSystem {
class Move;
}

namespace Bravik::UI {

class SkillScreenCatalogue {
 public:
  static constexpr int32_t kMandatorySkill = -2;  // every hero's fixed skill, in the reserved slot

  struct Entry {
    std::string name;
    std::string description;
    eng::Sprite icon;
    PlayerCatalogue::skillType type = PlayerCatalogue::skillType::Passive;
    const FightSystem::Move* move = nullptr;  // active skills: the attack they give
  };

  virtual ~SkillScreenCatalogue() = default;
  virtual int32_t SkillsAmount() const = 0;
  // Ids 0 .. SkillsAmount() - 1, or kMandatorySkill; nothing for any other id.
  virtual std::optional<Entry> GetSkill(int32_t id) const = 0;
};

}  // namespace Bravik::UI
