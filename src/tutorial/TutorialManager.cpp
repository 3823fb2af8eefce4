/*
 * Moves chapters from waiting to active to complete. Start queues the main chapters and hooks up
 * the buttons; after that Update, the buttons and the calls by index all end in the same enter and
 * exit methods, whose checks on active and complete make a repeated request do nothing. Entering a
 * main chapter takes it off the waiting list and puts it on the running one, and exiting it also
 * exits its running subchapters. Highlight ids gathered on entry stay in the chapter until its
 * exit switches them off.
 */
#include "tutorial/TutorialManager.h"

#include "engine/core/Log.h"
#include "progression/SaveManager.h"
#include "tutorial/HighlightManager.h"

#include <algorithm>

namespace Bravik::Tutorial {

namespace {

// Shown and Hidden are both false when no trigger is set, so a chapter without one is never moved
// by its own trigger, only by a button, a direct call or, for a subchapter's exit, the end of its
// main chapter.
bool Shown(const eng::ObjectRef<eng::SceneObject>& trigger) { return trigger && trigger->ActiveInHierarchy(); }
bool Hidden(const eng::ObjectRef<eng::SceneObject>& trigger) { return trigger && !trigger->ActiveInHierarchy(); }

void Remove(std::vector<BaseChapter*>& list, BaseChapter* chapter) { std::erase(list, chapter); }

}  // namespace

void TutorialManager::Awake() {
  if (_instance && _instance != this) {
    eng::Log::Error("Multiple tutorial managers active");
    return;
  }
  _instance = this;
}

// The callbacks capture this manager, so they have to come off before it goes. A button that is
// already destroyed yields null and is skipped.
void TutorialManager::OnDestroy() {
  for (auto& [button, token] : buttonSubscriptions)
    if (eng::Button* b = button.Get()) b->OnClick.Unsubscribe(token);
  buttonSubscriptions.clear();
  if (_instance == this) _instance = nullptr;
}

void TutorialManager::WireButtons(BaseChapter& chapter) {
  BaseChapter* target = &chapter;
  if (eng::Button* enter = chapter.enterOnPress.Get())
    buttonSubscriptions.emplace_back(enter, enter->OnClick.Subscribe([this, target] { EnterChapterOrSubchapter(*target); }));
  if (eng::Button* exit = chapter.exitOnPress.Get())
    buttonSubscriptions.emplace_back(exit, exit->OnClick.Subscribe([this, target] { ExitChapterOrSubchapter(*target); }));
}

void TutorialManager::Start() {
  // The chapter lists are fixed from here on: the walks and buttons keep pointers into them.
  for (MainChapter& chapter : chapters) {
    chaptersAwaitingAction.push_back(&chapter);
    chapter.subchapter = false;
    for (BaseChapter& sub : chapter.subchapters) {
      sub.subchapter = true;
      WireButtons(sub);
    }
    WireButtons(chapter);
  }
}

void TutorialManager::Update() {
  // Walks a copy, because entering a main chapter erases it from chaptersAwaitingAction during the
  // loop.
  const std::vector<BaseChapter*> awaiting = chaptersAwaitingAction;
  for (BaseChapter* chapter : awaiting)
    if (Shown(chapter->enterOnEnable)) EnterChapterOrSubchapter(*chapter);

  // Copied after the entries above, so a chapter entered this frame has its subchapters checked in
  // the same Update. The copy also keeps the loop valid when an exit erases from chaptersInAction.
  const std::vector<BaseChapter*> inAction = chaptersInAction;
  for (BaseChapter* chapter : inAction) {
    // The cast holds because only chapters with subchapter == false are put on this list, and
    // Start clears that flag just for MainChapter objects.
    auto& main = static_cast<MainChapter&>(*chapter);
    for (BaseChapter& sub : main.subchapters) {
      if (!sub.active && !sub.complete && Shown(sub.enterOnEnable)) {
        eng::Log::Info("entering subchapter");
        EnterChapterOrSubchapter(sub);
      }
      // Tested separately from the entry above: if entering switched the trigger object off, the
      // subchapter exits in the same pass.
      if (sub.active && Hidden(sub.enterOnEnable)) {
        eng::Log::Info("exiting subchapter");
        ExitChapterOrSubchapter(sub);
      }
    }
    if (Hidden(main.enterOnEnable)) ExitChapterOrSubchapter(main);
  }
}

void TutorialManager::EnterChapterOrSubchapter(BaseChapter& chapter) {
  if (chapter.complete || chapter.active) return;
  BaseTutorialChapterLogic* logic = chapter.additionalLogic.Get();
  if (logic) logic->OnBeforeEnter(chapter);

  // Set before the popup, the switches and the events, so a callback from them that asks for this
  // chapter again returns at the first check.
  chapter.active = true;
  if (!chapter.subchapter) Remove(chaptersAwaitingAction, &chapter);

  chapter.enterPopup.Show();

  for (const auto& o : chapter.disableObjects)
    if (o) o->SetActive(false);
  // Runs after the disabling loop, so an object named in both lists ends up switched on.
  for (const auto& o : chapter.enableObjects)
    if (o) o->SetActive(true);

  chapter.objectsHightlightIDs.clear();
  chapter.UIHightlightIDs.clear();
  if (HighlightManager* highlights = HighlightManager::Instance()) {
    // These highlights are infinite and have no lifetime to end them, so the ids are kept for the
    // exit to use.
    for (const auto& o : chapter.highlightObjects)
      if (o) chapter.objectsHightlightIDs.push_back(highlights->HighlightSceneObject(&o->GetTransform(), true, 0));
    for (const auto& r : chapter.highlightUIElements)
      if (r) chapter.UIHightlightIDs.push_back(highlights->HighlightUIElement(r.Get(), true, 0));
  }

  chapter.enterEvent.Invoke();
  if (OnChapterEntered.HasSubscribers()) OnChapterEntered.Invoke(chapter);
  if (!chapter.subchapter) chaptersInAction.push_back(&chapter);
  // The logic may have gone with an object the chapter switched off; it is looked up again.
  if ((logic = chapter.additionalLogic.Get())) logic->OnAfterEnter(chapter);
}

void TutorialManager::ExitChapterOrSubchapter(BaseChapter& chapter) {
  // Only an entered chapter can exit, so one that was never entered stays incomplete and can still
  // be entered later.
  if (chapter.complete || !chapter.active) return;
  BaseTutorialChapterLogic* logic = chapter.additionalLogic.Get();
  if (logic) logic->OnBeforeExit(chapter);

  chapter.exitPopup.Show();

  if (HighlightManager* highlights = HighlightManager::Instance()) {
    for (int32_t id : chapter.objectsHightlightIDs) highlights->DeactivateHighlight(id);
    for (int32_t id : chapter.UIHightlightIDs) highlights->DeactivateHighlight(id);
  }
  chapter.objectsHightlightIDs.clear();
  chapter.UIHightlightIDs.clear();

  chapter.exitEvent.Invoke();
  chapter.active = false;
  chapter.complete = true;
  if (OnChapterExited.HasSubscribers()) OnChapterExited.Invoke(chapter);

  if (!chapter.subchapter) {
    Remove(chaptersInAction, &chapter);
    // Update no longer walks this chapter, so subchapters still active are closed here. Those
    // never entered or already complete return at the first check.
    for (BaseChapter& sub : static_cast<MainChapter&>(chapter).subchapters) ExitChapterOrSubchapter(sub);
  }
  if ((logic = chapter.additionalLogic.Get())) logic->OnAfterExit(chapter);
}

MainChapter* TutorialManager::Chapter(int32_t index) {
  // The range is checked while the index is signed; cast to size_t first, -1 would become a huge
  // number.
  if (index < 0 || index >= static_cast<int32_t>(chapters.size())) return nullptr;
  return &chapters[static_cast<size_t>(index)];
}

BaseChapter* TutorialManager::Subchapter(int32_t chapterIndex, int32_t subchapterIndex) {
  MainChapter* chapter = Chapter(chapterIndex);
  if (!chapter || subchapterIndex < 0 || subchapterIndex >= static_cast<int32_t>(chapter->subchapters.size()))
    return nullptr;
  return &chapter->subchapters[static_cast<size_t>(subchapterIndex)];
}

void TutorialManager::EnterChapter(int32_t index) {
  if (MainChapter* chapter = Chapter(index)) {
    EnterChapterOrSubchapter(*chapter);
  } else {
    eng::Log::Warning("TutorialManager: there is no chapter ", index);
  }
}

// Splits the code by division and remainder: 2003 gives chapter 2, subchapter 3, both counted from
// 0. A negative code such as -1 gives chapter 0 and subchapter -1, which Subchapter refuses, so it
// ends in the warning.
void TutorialManager::EnterSubchapter(int32_t index) {
  if (BaseChapter* sub = Subchapter(index / kSubchapterCode, index % kSubchapterCode)) {
    EnterChapterOrSubchapter(*sub);
  } else {
    eng::Log::Warning("TutorialManager: there is no subchapter ", index);
  }
}

void TutorialManager::ExitChapter(int32_t index) {
  if (MainChapter* chapter = Chapter(index)) {
    ExitChapterOrSubchapter(*chapter);
  } else {
    eng::Log::Warning("TutorialManager: there is no chapter ", index);
  }
}

void TutorialManager::ExitSubchapter(int32_t chapterIndex, int32_t subchapterIndex) {
  if (BaseChapter* sub = Subchapter(chapterIndex, subchapterIndex)) {
    ExitChapterOrSubchapter(*sub);
  } else {
    eng::Log::Warning("TutorialManager: there is no subchapter ", chapterIndex, ".", subchapterIndex);
  }
}

void TutorialManager::FinishTutorial() {
  SaveManager* save = SaveManager::Instance();
  if (!save) {
    eng::Log::Error("TutorialManager: there is no SaveManager; the tutorial cannot be stored as passed");
    return;
  }
  // The flag is set before Save is called, so the data being saved already carries it.
  save->PlayerSettingsData().TutorialPassed().Value = true;
  save->Save(true);
}

}  // namespace Bravik::Tutorial
