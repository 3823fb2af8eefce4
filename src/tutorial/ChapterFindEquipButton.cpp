/*
 * Offers every button found under the skills list as a way out of the chapter. Entering highlights
 * and subscribes to them; the first press drops all the subscriptions and moves the tutorial on.
 */
#include "tutorial/ChapterFindEquipButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tutorial/TutorialChapter.h"
#include "tutorial/TutorialManager.h"

namespace Bravik::Tutorial {

void ChapterFindEquipButton::OnBeforeEnter(BaseChapter& chapter) {
  currentChapter = &chapter;
  eng::RectTransform* content = skillsContent.Get();
  if (!content) return;
  std::vector<eng::Button*> buttons;
  content->Owner().GetComponentsInChildren(buttons, false);
  for (eng::Button* button : buttons) {
    if (auto* rect = button->GetComponent<eng::RectTransform>()) chapter.highlightUIElements.emplace_back(rect);
    // The callback holds `this`, so the token is kept for StopListening, which also runs on
    // destruction.
    listeners.emplace_back(button, button->OnClick.Subscribe([this] { ExitChapter(); }));
  }
}

void ChapterFindEquipButton::ExitChapter() {
  // One press moves on; the buttons are skill buttons again afterwards.
  StopListening();
  TutorialManager* manager = TutorialManager::Instance();
  if (!manager || !currentChapter) return;
  // The current chapter is left before the next one is entered.
  manager->ExitChapterOrSubchapter(*currentChapter);
  manager->EnterSubchapter(proceedToSubchapter);
}

void ChapterFindEquipButton::StopListening() {
  for (auto& [button, token] : listeners)
    if (eng::Button* b = button.Get()) b->OnClick.Unsubscribe(token);
  listeners.clear();
}

}  // namespace Bravik::Tutorial
