// One of the skills screen's three active-skill slots: the skill it holds (-1 empty), shown in
// its info. Dragging a filled slot onto another swaps their skills; clicking a filled slot
// selects it for removal. The last slot holds the mandatory skill once the screen closes.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/DragDropSlot.h"
#include "ui/SkillScreenCatalogue.h"

#include <cstdint>
#include <optional>

namespace Bravik::UI {

class SkillInfo;

class ActiveSkillSlot final : public eng::Component {
 public:
  eng::ObjectRef<SkillInfo> _infoDisplayer;
  eng::ObjectRef<DragDropSlot> _dropSlot;  // the slot's own when not set
  ENG_FIELDS(_infoDisplayer, _dropSlot)

  int32_t Skill() const { return _skill; }
  std::optional<SkillScreenCatalogue::Entry> SkillData() const;
  const FightSystem::Move* Move() const;
  bool HaveSkill() const { return _skill >= 0; }

  // Stores and shows a different skill and marks the active skills changed.
  void SetupSkill(int32_t skill);
  // This slot (the drop target) takes the drag origin's skill and the origin takes this one's.
  void ExchangeSkills();
  void OnDragState(DragDropSlot::dragState state);

  // The drag in progress: the skill dragged, the slot it started on, the slot it was dropped on.
  static int32_t DragSkill() { return _dragSkill; }
  static ActiveSkillSlot* Origin() { return _origin.Get(); }
  static ActiveSkillSlot* Target() { return _target.Get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  int32_t _skill = -1;
  eng::Ref<DragDropSlot> _listening;
  static inline int32_t _dragSkill = -1;
  static inline eng::Ref<ActiveSkillSlot> _origin;
  static inline eng::Ref<ActiveSkillSlot> _target;
};

}  // namespace Bravik::UI
