/*
 * Fills the texts and icon from the skill's catalogue entry, or blanks them when there is none.
 */
#include "ui/SkillInfo.h"

#include "engine/core/SceneObject.h"
#include "ui/SkillUISlot.h"
#include "ui/SkillsUI.h"

namespace Bravik::UI {

void SkillInfo::DisplaySkill(int32_t skill) {
  // Kept even when the catalogue has no such skill, so Id() returns what was asked for.
  _id = skill;
  const std::optional<SkillScreenCatalogue::Entry> entry = SkillsUI::Skill(skill);
  if (_name) _name->SetText(entry ? entry->name : std::string());
  if (_description) _description->SetText(entry ? entry->description : std::string());
  if (_icon) {
    _icon->SetSprite(entry ? entry->icon : eng::Sprite{});
    _icon->Owner().SetActive(entry.has_value());
  }
}

void SkillInfo::DisplaySkill(const SkillUISlot& slot) { DisplaySkill(slot.Id()); }

}  // namespace Bravik::UI
