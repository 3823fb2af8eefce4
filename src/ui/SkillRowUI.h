// One row of the skill tree: a slot per catalogue skill of the row (the setup's skills per row,
// row `_id` holding skills _id * per-row onwards), made from the slot template under this object.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace Bravik::UI {

class SkillsUI;
class SkillUISlot;

class SkillRowUI final : public eng::Component {
 public:
  int32_t _id = 0;
  eng::TemplateRef _slotTemplate;  // a SkillUISlot
  ENG_FIELDS(_id, _slotTemplate)

  void Setup(SkillsUI& skillsUI);
  void Refresh();
  const std::vector<eng::Ref<SkillUISlot>>& Slots() const { return _slots; }

 private:
  eng::Ref<SkillsUI> _skillsUI;
  std::vector<eng::Ref<SkillUISlot>> _slots;
};

}  // namespace Bravik::UI
