// A skill's icon, name and description, shown on the skills screen's info panel, in list
// elements and in the active slots.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>

namespace Bravik::UI {

class SkillUISlot;

class SkillInfo final : public eng::Component {
 public:
  eng::ObjectRef<eng::Image> _icon;
  eng::ObjectRef<eng::Text> _name;
  eng::ObjectRef<eng::Text> _description;
  ENG_FIELDS(_icon, _name, _description)

  // A negative id that is not the mandatory skill shows nothing.
  void DisplaySkill(int32_t skill);
  void DisplaySkill(const SkillUISlot& slot);
  int32_t Id() const { return _id; }

 private:
  int32_t _id = -1;
};

}  // namespace Bravik::UI
