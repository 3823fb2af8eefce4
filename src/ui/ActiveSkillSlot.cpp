/*
 * Turns the drag steps reported by a DragDropSlot into skill swaps between slots. The drag's
 * origin, target and skill are static, shared by all slots, because the start is reported on one
 * slot and the drop on another. Each real change of skill goes through SetupSkill, which refreshes
 * the display and tells the screen.
 */
#include "ui/ActiveSkillSlot.h"

#include "ui/SkillInfo.h"
#include "ui/SkillsUI.h"

namespace Bravik::UI {

void ActiveSkillSlot::Awake() {
  if (!_dropSlot) _dropSlot = GetComponent<DragDropSlot>();
  if (DragDropSlot* slot = _dropSlot.Get()) {
    slot->OnDragState.Subscribe(this, &ActiveSkillSlot::OnDragState);
    // Remembers the slot actually subscribed to, so OnDestroy unsubscribes from that one even if
    // _dropSlot has changed since.
    _listening = slot;
  }
}

void ActiveSkillSlot::OnDestroy() {
  if (DragDropSlot* slot = _listening.Get()) slot->OnDragState.Unsubscribe(this, &ActiveSkillSlot::OnDragState);
  _listening = nullptr;
}

std::optional<SkillScreenCatalogue::Entry> ActiveSkillSlot::SkillData() const { return SkillsUI::Skill(_skill); }

const FightSystem::Move* ActiveSkillSlot::Move() const {
  const std::optional<SkillScreenCatalogue::Entry> entry = SkillData();
  return entry ? entry->move : nullptr;
}

void ActiveSkillSlot::SetupSkill(int32_t skill) {
  if (skill == _skill) return;
  _skill = skill;
  if (_infoDisplayer) _infoDisplayer->DisplaySkill(skill);
  if (SkillsUI* ui = SkillsUI::Instance()) ui->ActiveSkillsChange();
}

void ActiveSkillSlot::ExchangeSkills() {
  ActiveSkillSlot* origin = _origin.Get();
  if (!origin || origin == this) return;
  // Saved first, since the next call overwrites it. With 4 in the origin and -1 here, this slot
  // ends with 4 and the origin with -1, so a drop on an empty slot moves the skill.
  const int32_t mine = _skill;
  SetupSkill(origin->_skill);
  origin->SetupSkill(mine);
}

void ActiveSkillSlot::OnDragState(DragDropSlot::dragState state) {
  switch (state) {
    case DragDropSlot::dragState::StartDrag:
      // An empty slot leaves no origin, so dropping it elsewhere swaps nothing.
      _origin = HaveSkill() ? this : nullptr;
      _dragSkill = HaveSkill() ? _skill : -1;
      _target = nullptr;
      break;
    case DragDropSlot::dragState::SuccesDrop:
      if (_origin && _origin.Get() != this) {
        _target = this;
        ExchangeSkills();
      }
      _origin = nullptr;
      _target = nullptr;
      _dragSkill = -1;
      break;
    case DragDropSlot::dragState::FailDrop:
      _origin = nullptr;
      _target = nullptr;
      _dragSkill = -1;
      break;
    case DragDropSlot::dragState::Click:
      if (HaveSkill())
        if (SkillsUI* ui = SkillsUI::Instance()) ui->SelectActiveSkill(this);
      break;
    case DragDropSlot::dragState::Dragging:
      break;
  }
}

}  // namespace Bravik::UI
