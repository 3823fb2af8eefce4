#include "ui/DatabaseSkills.h"

#include "core/GameDatabase.h"
#include "progression/skills/MoveSkill.h"
#include "ui/IconPainter.h"

namespace Bravik::UI {

int32_t DatabaseSkills::SkillsAmount() const {
  return _database ? static_cast<int32_t>(_database->Skills().size()) : 0;
}

std::optional<SkillScreenCatalogue::Entry> DatabaseSkills::GetSkill(int32_t id) const {
  if (!_database) return std::nullopt;
  // The catalogue answers past-the-end ids with its last skill; the screen wants nothing there.
  if (id != kMandatorySkill && (id < 0 || id >= SkillsAmount())) return std::nullopt;
  const SkillBase* skill = _database->GetSkill(id);
  if (!skill) return std::nullopt;
  Entry entry;
  entry.name = skill->Name();
  entry.description = skill->Description();
  entry.icon = skill->Icon();
  IconPainter::Resolve(entry.icon);
  // A skill without an authored picture still shows its own emblem, never a blank square.
  if (entry.icon.Empty()) entry.icon = IconPainter::SkillIcon(skill->Name());
  entry.type = skill->SkillType();
  if (const auto* move = dynamic_cast<const MoveSkill*>(skill)) entry.move = move->GetMove();
  return entry;
}

}  // namespace Bravik::UI
