// Makes the skills screen offer a fixed set of skills (by catalogue id), so that a tutorial step
// can teach with known skills; wired to a chapter's event.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "ui/SkillsUI.h"

#include <cstdint>
#include <vector>

namespace Bravik::Tutorial {

class TutorialSkillSetter final : public eng::Component {
 public:
  void SetSkills();

  eng::ObjectRef<Bravik::UI::SkillsUI> skillsUI;
  std::vector<int32_t> skills;
  ENG_FIELDS(skillsUI, skills)
};

}  // namespace Bravik::Tutorial
