// One unlocked skill in the skills screen's active or passive list, with equip and unequip
// buttons for active skills (shown by whether the hero has the skill's move).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

#include <cstdint>

namespace Bravik::UI {

class SkillInfo;

class SkillListElement final : public eng::Component {
 public:
  eng::ObjectRef<SkillInfo> _info;
  eng::ObjectRef<eng::Button> _equipButton;
  eng::ObjectRef<eng::Button> _unequipButton;
  ENG_FIELDS(_info, _equipButton, _unequipButton)

  void Setup(int32_t skill);
  void Refresh();
  void Equip();
  void Unequip();
  int32_t Skill() const { return _skill; }

 private:
  int32_t _skill = -1;
  bool _wired = false;
};

}  // namespace Bravik::UI
