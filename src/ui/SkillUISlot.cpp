/*
 * Ties one skill id to a toggle and reports the choice to SkillsUI, while the lock and owned marks
 * follow the player data.
 */
#include "ui/SkillUISlot.h"

#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "progression/PlayerStats.h"
#include "ui/SkillsUI.h"

namespace Bravik::UI {

void SkillUISlot::Setup(SkillsUI& skillsUI, int32_t id) {
  _skillsUI = &skillsUI;
  _id = id;
  if (!_toggle) _toggle = GetComponent<eng::Toggle>();
  // Setup runs on every reroll, so the toggle already listened to is remembered and not subscribed
  // a second time.
  if (eng::Toggle* toggle = _toggle.Get(); toggle && _listening.Get() != toggle) {
    toggle->OnValueChanged.Subscribe(this, &SkillUISlot::OnToggle);
    _listening = toggle;
  }
  Owner().SetActive(id >= 0);
  if (_icon) {
    const std::optional<SkillScreenCatalogue::Entry> entry = SkillsUI::Skill(id);
    _icon->SetSprite(entry ? entry->icon : eng::Sprite{});
  }
  Refresh();
}

void SkillUISlot::Select(bool selected) {
  if (selected)
    if (SkillsUI* ui = _skillsUI.Get()) ui->SelectSkill(_id);
  // Set without notifying, since OnToggle would call SelectSkill again.
  if (eng::Toggle* toggle = _toggle.Get()) toggle->SetIsOnWithoutNotify(selected);
}

void SkillUISlot::Refresh() {
  const PlayerStats* player = GameManager::PlayerData();
  // Without player data the slot shows as locked and not owned.
  const bool unlocked = player && player->SkillIsUnlocked(_id);
  const bool owned = player && player->SkillIsOwned(_id);
  if (_lock) _lock->SetActive(!unlocked);
  if (_purchased) _purchased->SetActive(owned);
}

void SkillUISlot::OnToggle(bool on) {
  // Turning the toggle off leaves the selection as it was.
  if (on)
    if (SkillsUI* ui = _skillsUI.Get()) ui->SelectSkill(_id);
}

void SkillUISlot::OnDestroy() {
  if (eng::Toggle* toggle = _listening.Get()) toggle->OnValueChanged.Unsubscribe(this, &SkillUISlot::OnToggle);
}

}  // namespace Bravik::UI
