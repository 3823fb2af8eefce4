/*
 * Binds one list element to a skill and passes its button clicks to the SkillsUI instance, then
 * rereads the hero's moves to choose which button shows.
 */
#include "ui/SkillListElement.h"

#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "fight/Character.h"
#include "ui/SkillInfo.h"
#include "ui/SkillsUI.h"

namespace Bravik::UI {

void SkillListElement::Setup(int32_t skill) {
  _skill = skill;
  // Setup runs again when the list grows, and the flag keeps the buttons from calling their
  // handlers twice per click.
  if (!_wired) {
    _wired = true;
    if (_equipButton) _equipButton->OnClick.Subscribe(this, &SkillListElement::Equip);
    if (_unequipButton) _unequipButton->OnClick.Subscribe(this, &SkillListElement::Unequip);
  }
  if (_info) _info->DisplaySkill(skill);
  Refresh();
}

void SkillListElement::Refresh() {
  const std::optional<SkillScreenCatalogue::Entry> entry = SkillsUI::Skill(_skill);
  // Passive or unknown skills leave both buttons as they are.
  if (!entry || entry->type != PlayerCatalogue::skillType::Active) return;
  const GameManager* game = GameManager::Instance();
  const FightSystem::Character* hero = game ? game->Player() : nullptr;
  // Without a hero, or a move in the entry, the skill counts as not equipped.
  const bool equipped = hero && entry->move && hero->HaveMove(entry->move);
  if (_equipButton) _equipButton->Owner().SetActive(!equipped);
  if (_unequipButton) _unequipButton->Owner().SetActive(equipped);
}

void SkillListElement::Equip() {
  if (SkillsUI* ui = SkillsUI::Instance()) ui->EquipSkill(_skill);
  Refresh();
}

void SkillListElement::Unequip() {
  if (SkillsUI* ui = SkillsUI::Instance()) ui->UnequipSkill(_skill);
  Refresh();
}

}  // namespace Bravik::UI
