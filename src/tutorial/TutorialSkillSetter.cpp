/*
 * Hands the authored skill list to the wired skills screen, or to the current SkillsUI instance
 * when none is wired.
 */
#include "tutorial/TutorialSkillSetter.h"

#include "engine/core/Log.h"

namespace Bravik::Tutorial {

void TutorialSkillSetter::SetSkills() {
  Bravik::UI::SkillsUI* screen = skillsUI ? skillsUI.Get() : Bravik::UI::SkillsUI::Instance();
  if (!screen) {
    eng::Log::Warning("TutorialSkillSetter: there is no skills screen");
    return;
  }
  screen->RerollSkills(skills);
}

}  // namespace Bravik::Tutorial
