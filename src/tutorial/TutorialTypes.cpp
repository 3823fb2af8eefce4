/*
 * Fills the engine's type registry with the tutorial components and with those of their methods
 * that can be called by name. The strings are separate from the C++ identifiers, so renaming a
 * class or method in code leaves its registered name as it was, and anything that looks it up by
 * that name depends on the string staying the same.
 */
#include "tutorial/TutorialTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "tutorial/BaseTutorialChapterLogic.h"
#include "tutorial/ChapterCheckForInteractable.h"
#include "tutorial/ChapterFindEquipButton.h"
#include "tutorial/HighlightManager.h"
#include "tutorial/HighlightUIHelper.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialSkillSetter.h"

void RegisterTutorialTypes() {
  using namespace Bravik::Tutorial;
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<HighlightManager>("HighlightManager");
  registry.RegisterMethod<HighlightManager>("HighlightManager", "Test", &HighlightManager::Test);
  registry.RegisterMethod<HighlightManager>("HighlightManager", "DeactivateHighlight", &HighlightManager::DeactivateHighlight);
  registry.RegisterComponent<HighlightUIHelper>("HighlightUIHelper");

  registry.RegisterComponent<TutorialManager>("TutorialManager");
  registry.RegisterMethod<TutorialManager>("TutorialManager", "EnterChapter", &TutorialManager::EnterChapter);
  registry.RegisterMethod<TutorialManager>("TutorialManager", "EnterSubchapter", &TutorialManager::EnterSubchapter);
  registry.RegisterMethod<TutorialManager>("TutorialManager", "ExitChapter", &TutorialManager::ExitChapter);
  // Registered under the shorter name but bound to ExitSubchapterCode, because ExitSubchapter
  // itself takes two numbers while this entry takes one encoded number, as EnterSubchapter does:
  // 1002 exits subchapter 2 of chapter 1.
  registry.RegisterMethod<TutorialManager>("TutorialManager", "ExitSubchapter", &TutorialManager::ExitSubchapterCode);
  registry.RegisterMethod<TutorialManager>("TutorialManager", "FinishTutorial", &TutorialManager::FinishTutorial);

  registry.RegisterComponent<BaseTutorialChapterLogic>("BaseTutorialChapterLogic");
  registry.RegisterComponent<ChapterCheckForInteractable>("ChapterCheckForInteractable");
  registry.RegisterComponent<ChapterFindEquipButton>("ChapterFindEquipButton");
  registry.RegisterMethod<ChapterFindEquipButton>("ChapterFindEquipButton", "ExitChapter", &ChapterFindEquipButton::ExitChapter);
  registry.RegisterComponent<TutorialSkillSetter>("TutorialSkillSetter");
  registry.RegisterMethod<TutorialSkillSetter>("TutorialSkillSetter", "SetSkills", &TutorialSkillSetter::SetSkills);
}
