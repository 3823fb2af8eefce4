/*
 * Creates the slots of one skill row once and later passes refreshes on to those that still exist.
 */
#include "ui/SkillRowUI.h"

#include "core/GameManager.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "ui/SkillUISlot.h"
#include "ui/SkillsUI.h"

namespace Bravik::UI {

void SkillRowUI::Setup(SkillsUI& skillsUI) {
  _skillsUI = &skillsUI;
  if (!_slots.empty() || !_slotTemplate.Get()) return;
  const GameManager* game = GameManager::Instance();
  const int32_t perRow = game && game->Setup() ? game->Setup()->SkillsPerRow() : 3;
  const int32_t amount = SkillsUI::Catalogue().SkillsAmount();
  // With 3 per row, row 2 covers ids 6 to 8; if the catalogue has 8 skills, the last id is 7 and
  // the row gets two slots.
  for (int32_t id = _id * perRow; id < (_id + 1) * perRow && id < amount; ++id) {
    eng::SceneObject& copy = eng::Instantiate(*_slotTemplate.Get(), &GetTransform());
    if (auto* slot = copy.GetComponent<SkillUISlot>()) {
      slot->Setup(skillsUI, id);
      _slots.emplace_back(slot);
    }
  }
}

void SkillRowUI::Refresh() {
  for (const auto& slot : _slots)
    if (SkillUISlot* s = slot.Get()) s->Refresh();
}

}  // namespace Bravik::UI
