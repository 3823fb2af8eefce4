// What the skills screen shows of a skill and the move that equipping an active skill gives the
// hero. The play scene's skill system supplies one (SkillsUI::SetCatalogue); without it the
// screen falls back on the player data's catalogue, which knows names and kinds only.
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

// Names and kinds from the player data's catalogue; no icons, descriptions or moves.
class PlayerCatalogueSkills final : public SkillScreenCatalogue {
 public:
  explicit PlayerCatalogueSkills(const PlayerCatalogue* catalogue) : _catalogue(catalogue) {}
  int32_t SkillsAmount() const override { return _catalogue ? _catalogue->SkillsAmount() : 0; }
  std::optional<Entry> GetSkill(int32_t id) const override {
    if (!_catalogue || id < 0) return std::nullopt;
    const std::optional<PlayerCatalogue::SkillEntry> skill = _catalogue->GetSkill(id);
    if (!skill) return std::nullopt;
    Entry entry;
    entry.name = skill->name;
    entry.type = skill->type;
    return entry;
  }

 private:
  const PlayerCatalogue* _catalogue;
};

}  // namespace Bravik::UI
