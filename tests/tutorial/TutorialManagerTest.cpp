/*
 * Authors chapters on a sleeping tutorial manager, wakes it, then drives it with trigger objects,
 * button clicks and direct calls. Entering and leaving are recorded as text lines in a log, so the
 * tests can compare the exact order of events as well as chapter flags, popup text and live
 * highlights. Chapters must be filled in between SetUp and Start, because Start is what wakes the
 * manager. A chapter runs at most once: after it is left it is complete and its trigger no longer
 * starts it.
 */
#include "TutorialTestSupport.h"

#include "engine/core/Log.h"
#include "engine/storage/TaggedFileReader.h"
#include "engine/ui/Button.h"
#include "progression/SaveManager.h"
#include "tutorial/ChapterFindEquipButton.h"
#include "tutorial/TutorialManager.h"

#include <vector>

namespace tutorial_test {
namespace {

using Bravik::Tutorial::BaseChapter;
using Bravik::Tutorial::ChapterFindEquipButton;
using Bravik::Tutorial::MainChapter;
using Bravik::Tutorial::TutorialManager;
using Bravik::UI::PopupTypes;

// Adds a tutorial manager and an event log to the shared tutorial world, which already supplies
// the canvas and the popup and highlight helpers.
class TutorialManagerTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    highlights = &MakeHighlights();
    MakePopups();
    // The manager is added to an inactive object so that it does not wake before the test has
    // written its chapters. Highlights and popups are created first and are already there when it
    // does.
    managerObject = &Inactive("Tutorial");
    manager = &managerObject->AddComponent<TutorialManager>();
  }

  // Wakes the manager with the chapters as authored so far and records what it enters and leaves.
  void Start() {
    // The handlers are attached after the object is switched on, so the log holds what happens
    // from then on; an event raised during the activation itself would not appear. The frame at
    // the end gives the manager one update with the authored triggers.
    managerObject->SetActive(true);
    manager->OnChapterEntered.Subscribe([this](BaseChapter& c) { log.push_back("enter " + c.name); });
    manager->OnChapterExited.Subscribe([this](BaseChapter& c) { log.push_back("exit " + c.name); });
    Frames(1);
  }

  // Makes a plain scene object with the given active state. The tests use these as triggers, as
  // things to show or hide and as highlight targets, since chapters react to and change the active
  // state.
  eng::SceneObject& Object(const char* name, bool active) {
    eng::SceneObject& object = scene().CreateObject(name);
    object.SetActive(active);
    return object;
  }

  // Builds popup data marked infinite, so the checks on the shown text do not depend on a display
  // time.
  static Bravik::Tutorial::PopupData Popup(const char* text, PopupTypes type = PopupTypes::tutorial) {
    Bravik::Tutorial::PopupData p;
    p.type = type;
    p.text = text;
    p.infinite = true;
    return p;
  }

  HighlightManager* highlights = nullptr;
  eng::SceneObject* managerObject = nullptr;
  TutorialManager* manager = nullptr;
  // Lines of the form "enter name" and "exit name", in the order the events were raised.
  std::vector<std::string> log;
};

// Takes one chapter through waiting, running and complete. With no exit trigger set, it ends when
// the object that started it is switched off.
TEST_F(TutorialManagerTest, AChapterRunsWhileItsTriggerShowsAndNeverReturns) {
  eng::SceneObject& trigger = Object("MoveHint", false);
  eng::SceneObject& shown = Object("Arrow", false);
  eng::SceneObject& hidden = Object("Door", true);
  eng::SceneObject& spot = Object("Spot", true);
  eng::SceneObject& stick = MakeBox("Stick", *canvas, {0, -200}, {120, 120});
  MainChapter& move = manager->chapters.emplace_back();
  move.name = "move";
  move.enterOnEnable = &trigger;
  move.enableObjects.emplace_back(&shown);
  move.disableObjects.emplace_back(&hidden);
  move.highlightObjects.emplace_back(&spot);
  move.highlightUIElements.emplace_back(stick.GetComponent<eng::RectTransform>());
  move.enterPopup = Popup("Drag the stick to walk");
  move.exitPopup = Popup("Well done");
  Start();
  // The trigger is still inactive, so the chapter is listed as awaiting action and nothing has
  // been entered.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(manager->ChaptersAwaitingAction().size(), 1u);

  trigger.SetActive(true);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter move"}));
  EXPECT_TRUE(move.active);
  EXPECT_TRUE(shown.ActiveSelf());
  EXPECT_FALSE(hidden.ActiveSelf());
  EXPECT_TRUE(popupWindow->active);
  EXPECT_EQ(popupText->GetText(), "Drag the stick to walk");
  ASSERT_EQ(move.objectsHightlightIDs.size(), 1u);
  ASSERT_EQ(move.UIHightlightIDs.size(), 1u);
  // One highlight is for Spot in the scene and one for Stick on the canvas; the chapter keeps
  // their ids in separate lists.
  EXPECT_EQ(highlights->ActiveHighlights().size(), 2u);
  EXPECT_EQ(manager->ChaptersInAction().size(), 1u);
  EXPECT_TRUE(manager->ChaptersAwaitingAction().empty());

  // Leaving has to undo the highlights as well as mark the chapter complete. The exit popup
  // replaces the text of the entry popup in the same window.
  trigger.SetActive(false);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter move", "exit move"}));
  EXPECT_TRUE(move.complete);
  EXPECT_FALSE(move.active);
  EXPECT_EQ(popupText->GetText(), "Well done");
  EXPECT_TRUE(highlights->ActiveHighlights().empty());
  EXPECT_TRUE(manager->ChaptersInAction().empty());

  trigger.SetActive(true);
  // Door is switched on by hand so that a wrong second entry would show: entering the chapter
  // would turn it off again.
  hidden.SetActive(true);
  Frames(2);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(hidden.ActiveSelf());
  EXPECT_TRUE(highlights->ActiveHighlights().empty());
}

TEST_F(TutorialManagerTest, EnteringTwiceOrLeavingWhatNeverRanDoesNothing) {
  MainChapter& first = manager->chapters.emplace_back();
  first.name = "first";
  first.enterPopup = Popup("Hello");
  first.exitPopup = Popup("Bye");
  MainChapter& second = manager->chapters.emplace_back();
  second.name = "second";
  second.exitPopup = Popup("Never");
  Start();

  manager->EnterChapter(0);
  ASSERT_EQ(log.size(), 1u);
  // Clearing the text makes a repeated popup visible. If the second entry or the exit of a chapter
  // that never ran showed anything, the text would no longer be empty.
  popupText->SetText("");
  manager->EnterChapter(0);
  manager->ExitChapter(1);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(popupText->GetText(), "");
  EXPECT_FALSE(second.complete);
  EXPECT_EQ(manager->ChaptersInAction().size(), 1u);
  // Indices outside the chapters are reported, not followed.
  eng::LogCapture warnings;
  // There are two chapters, so 7 is out of range. 1005 means subchapter 5 of chapter 1, which
  // exists but has no subchapters. Each call gives one warning and no event.
  manager->EnterChapter(7);
  manager->EnterSubchapter(1005);
  EXPECT_EQ(warnings.CountAt(eng::LogLevel::Warning), 2);
  EXPECT_EQ(log.size(), 1u);
}

// The popup type affects only the window: the chapter itself still becomes active.
TEST_F(TutorialManagerTest, ADisabledPopupShowsNothing) {
  MainChapter& quiet = manager->chapters.emplace_back();
  quiet.name = "quiet";
  quiet.enterPopup = Popup("hidden text", PopupTypes::disabled);
  Start();
  eng::LogCapture lines;
  manager->EnterChapter(0);
  EXPECT_TRUE(quiet.active);
  EXPECT_FALSE(popupWindow->active);
  EXPECT_EQ(popupText->GetText(), "");
  EXPECT_TRUE(lines.Contains("disabled"));  // the type's name is logged all the same
}

TEST_F(TutorialManagerTest, SubchaptersFollowTheirTriggersOnlyWhileTheirChapterRuns) {
  // Three chapters with four subchapters each, named by position, so that "chapter 1.2" in the log
  // identifies subchapter 2 of chapter 1.
  for (int i = 0; i < 3; ++i) {
    MainChapter& chapter = manager->chapters.emplace_back();
    chapter.name = "chapter " + std::to_string(i);
    for (int j = 0; j < 4; ++j) chapter.subchapters.emplace_back().name = chapter.name + "." + std::to_string(j);
  }
  eng::SceneObject& chapterTrigger = Object("ChestRoom", false);
  eng::SceneObject& subTrigger = Object("ChestNear", true);
  // Taken after the loop has added every chapter, so no later insertion can move the chapter this
  // reference names.
  MainChapter& chest = manager->chapters[1];
  chest.enterOnEnable = &chapterTrigger;
  chest.subchapters[0].enterOnEnable = &subTrigger;
  Start();
  // Shown before its chapter runs: the subchapter waits.
  EXPECT_FALSE(chest.subchapters[0].active);

  // The subchapter's trigger has been on since before Start. Entering the chapter is enough to
  // start it within the same frame; the trigger does not have to be switched off and on again.
  chapterTrigger.SetActive(true);
  Frames(1);
  EXPECT_TRUE(chest.active);
  EXPECT_TRUE(chest.subchapters[0].active);
  EXPECT_TRUE(chest.subchapters[0].subchapter);

  // Designer events reach any subchapter: 2003 is subchapter 3 of chapter 2.
  manager->EnterSubchapter(2003);
  EXPECT_TRUE(manager->chapters[2].subchapters[3].active);
  EXPECT_FALSE(manager->chapters[2].active);

  // Leaving the chapter leaves its running subchapters; the others stay untouched.
  manager->EnterSubchapter(1002);
  // At this point subchapter 0 runs through its trigger and subchapter 2 through the direct call.
  // Both are completed along with the chapter, while subchapter 1 never ran and so must not be
  // marked complete.
  chapterTrigger.SetActive(false);
  Frames(1);
  EXPECT_TRUE(chest.complete);
  EXPECT_TRUE(chest.subchapters[0].complete);
  EXPECT_TRUE(chest.subchapters[2].complete);
  EXPECT_FALSE(chest.subchapters[1].complete);
  EXPECT_FALSE(chest.subchapters[1].active);
  // The chapter's exit is reported before those of its subchapters, which follow in index order.
  // Subchapter 2.3 has no exit line because it belongs to another chapter and is still running.
  EXPECT_EQ(log, (std::vector<std::string>{"enter chapter 1", "enter chapter 1.0", "enter chapter 2.3",
                                           "enter chapter 1.2", "exit chapter 1", "exit chapter 1.0",
                                           "exit chapter 1.2"}));
}

// Clicks go through the input system at the centre of each button. The exit button belongs to the
// subchapter alone, so pressing it completes "equip" and leaves "skills" running.
TEST_F(TutorialManagerTest, ButtonsEnterAndLeaveChapters) {
  eng::SceneObject& open = MakeBox("Open", *canvas, {-100, 0}, {80, 40});
  eng::SceneObject& close = MakeBox("Close", *canvas, {100, 0}, {80, 40});
  auto& openButton = open.AddComponent<eng::Button>();
  auto& closeButton = close.AddComponent<eng::Button>();
  MainChapter& skills = manager->chapters.emplace_back();
  skills.name = "skills";
  skills.enterOnPress = &openButton;
  BaseChapter& equip = skills.subchapters.emplace_back();
  equip.name = "equip";
  equip.exitOnPress = &closeButton;
  Start();

  Click(Screen({-100, 0}));
  EXPECT_TRUE(skills.active);
  manager->EnterSubchapter(0);
  EXPECT_TRUE(equip.active);
  Click(Screen({100, 0}));
  EXPECT_TRUE(equip.complete);
  EXPECT_TRUE(skills.active);
}

// The find step highlights the buttons under the skill list, and pressing one of them completes
// the step and enters the one named by proceedToSubchapter.
TEST_F(TutorialManagerTest, PressingAHighlightedSkillButtonMovesOnToTheNextStep) {
  eng::SceneObject& list = MakeRect("Skills", *canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  eng::SceneObject& fire = MakeBox("Fire", list, {-100, 0}, {80, 80});
  eng::SceneObject& ice = MakeBox("Ice", list, {100, 0}, {80, 80});
  eng::SceneObject& hiddenSkill = MakeBox("Hidden", list, {0, 150}, {80, 80});
  auto& fireButton = fire.AddComponent<eng::Button>();
  ice.AddComponent<eng::Button>();
  hiddenSkill.AddComponent<eng::Button>();
  hiddenSkill.SetActive(false);
  // The logic object stays off until its list and its next step are set, so the component wakes
  // with both in place.
  eng::SceneObject& logicObject = Object("FindEquip", false);
  auto& logic = logicObject.AddComponent<ChapterFindEquipButton>();
  logic.skillsContent = list.GetComponent<eng::RectTransform>();
  logic.proceedToSubchapter = 1;
  logicObject.SetActive(true);

  MainChapter& skills = manager->chapters.emplace_back();
  skills.name = "skills";
  skills.subchapters.resize(2);
  skills.subchapters[0].name = "find";
  skills.subchapters[0].additionalLogic = &logic;
  skills.subchapters[1].name = "equip";
  Start();
  manager->EnterChapter(0);
  manager->EnterSubchapter(0);
  // Fire and Ice are highlighted. Hidden has a button too but is inactive, so it is left out.
  EXPECT_EQ(skills.subchapters[0].UIHightlightIDs.size(), 2u);
  EXPECT_EQ(highlights->ActiveHighlights().size(), 2u);

  // The list is stretched over the whole canvas, so Fire's position in the list is also its
  // position on the canvas.
  Click(Screen({-100, 0}));
  EXPECT_TRUE(skills.subchapters[0].complete);
  EXPECT_TRUE(skills.subchapters[1].active);
  EXPECT_TRUE(highlights->ActiveHighlights().empty());
  // The skill buttons no longer lead anywhere.
  fireButton.Press();
  EXPECT_EQ(log, (std::vector<std::string>{"enter skills", "enter find", "exit find", "enter equip"}));
}

// Checks the passed flag twice: as the raw "Tutorial" entry in the file and through a newly
// created SaveManager, as a later run would see it.
TEST_F(TutorialManagerTest, FinishingStoresThePassedFlagForTheNextRun) {
  scene().CreateObject("SaveManager").AddComponent<SaveManager>();
  Start();
  manager->FinishTutorial();
  Seconds(1.2);  // the save window

  // Resetting the engine and dropping the cached file force the next read to come from disk.
  // Without that, the flag could be found in memory even if it had never been written. Nothing
  // created before the reset is used below.
  engine().Reset();
  eng::TaggedFile::ForgetCache();
  const eng::TaggedFileReader disk(SaveManager::_savePath);
  EXPECT_TRUE(disk.Read<bool>("Tutorial", false));
  SaveManager& reloaded = scene().CreateObject("SaveManager").AddComponent<SaveManager>();
  EXPECT_TRUE(reloaded.DataExist(reloaded.PlayerSettingsData().TutorialPassed()));
  EXPECT_TRUE(reloaded.PlayerSettingsData().TutorialPassed().Value);
}

TEST_F(TutorialManagerTest, ASecondManagerIsAnErrorAndTheFirstStaysInCharge) {
  Start();
  eng::LogCapture lines;
  // This object is active when the component is added and no frame runs before the check, so the
  // error has to be logged while the second manager is being added.
  scene().CreateObject("Tutorial 2").AddComponent<TutorialManager>();
  EXPECT_TRUE(lines.Contains("Multiple tutorial managers active"));
  EXPECT_EQ(TutorialManager::Instance(), manager);
}

}  // namespace
}  // namespace tutorial_test
