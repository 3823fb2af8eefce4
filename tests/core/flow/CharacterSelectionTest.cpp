/*
 * Tests the hero selection screen from its row of models to the saved player data. Each test
 * builds the managers first and then the selection, and acts through SwitchCharacter,
 * SelectCharacter or simulated pointer drags. The results are read from the labels, the row's
 * transform, the player's gold and unlocked heroes, and the bought and refused counters. Tests
 * that look at settled positions let time run first, because the row moves to a chosen hero over
 * several frames.
 */
#include "FlowTestSupport.h"

#include "ui/MessagesManager.h"
#include "ui/UIPanel.h"

#include <cmath>

namespace flow_test {
namespace {

using CharacterSelectionTest = FlowTest;

TEST_F(CharacterSelectionTest, TheRowHasOneModelPerHeroAndTheMiddleOneIsDescribed) {
  MakeManagers();
  MakeSelection();
  Frames(1);
  ASSERT_EQ(selection->Models().size(), 3u);
  const char* expected[3] = {"A", "B", "C"};
  for (size_t j = 0; j < 3; ++j) {
    eng::SceneObject* model = selection->Models()[j].Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Name(), expected[j]);
    EXPECT_EQ(model->GetTransform().Parent(), rowTransform);
    // Models stand 5 units apart towards negative x, so the row has to move by +5 to bring the
    // next hero to the middle.
    EXPECT_NEAR(model->GetTransform().LocalPosition().x, -5.0f * static_cast<float>(j), 1e-4f);
    EXPECT_NEAR(model->GetTransform().LocalEulerAngles().y, 45, 1e-3f);
  }
  EXPECT_TRUE(camera->Enabled());
  EXPECT_EQ(name->GetText(), "Warden");
  EXPECT_EQ(price->GetText(), "$0");
  EXPECT_TRUE(unlocked->ActiveSelf());
  EXPECT_FALSE(locked->ActiveSelf());

  // The bool argument steps to the next hero; an integer argument would choose a hero by index.
  selection->SwitchCharacter(true);
  EXPECT_EQ(name->GetText(), "Ranger");
  EXPECT_EQ(price->GetText(), "$250");
  EXPECT_FALSE(unlocked->ActiveSelf());
  EXPECT_TRUE(locked->ActiveSelf());
  // The row settles with the chosen hero in front of the camera.
  Seconds(1.2);
  EXPECT_NEAR(selection->Models()[1]->GetTransform().Position().x, 0, 1e-3f);
  EXPECT_NEAR(selection->Models()[1]->GetTransform().Position().z, 10, 1e-3f);  // still in front of the camera
}

TEST_F(CharacterSelectionTest, NextAndPreviousWrapAroundTheRow) {
  MakeManagers();
  MakeSelection();
  struct Case {
    int32_t from;
    bool next;
    int32_t to;
  };
  const Case cases[] = {{0, true, 1}, {2, true, 0}, {0, false, 2}, {1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
    // The type of the argument picks the overload: the int32_t sets the starting hero, and the
    // bool in the next line steps from there.
    selection->SwitchCharacter(c.from);
    selection->SwitchCharacter(c.next);
    EXPECT_EQ(selection->SelectedIndex(), c.to);
  }
}

// Swipes by real pointer drags across the swipe area. The camera sees about 0.016 world units per
// pixel at the row, times the swipe factor 3: some 104 pixels per hero.
TEST_F(CharacterSelectionTest, ASwipeSelectsTheModelNearestTheMiddleNeverOneOutsideTheRow) {
  MakeManagers();
  MakeSelection();
  Frames(1);
  struct Case {
    const char* name;
    int32_t from;
    float dx;
    int32_t to;
  };
  // A drag of 30 pixels is about 0.3 of a hero and falls back, while 115 is about 1.1 and moves by
  // one. 2500 pixels would be some 24 heroes, yet a swipe stops at the end of the row and does not
  // wrap around as the next and previous steps do.
  const Case cases[] = {
      {"a short drag stays", 1, 30, 1},
      {"right by a hero brings the previous one", 1, 115, 0},
      {"left by a hero brings the next one", 1, -115, 2},
      {"far left past the last hero", 0, -2500, 2},
      {"far right past the first hero", 2, 2500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selection->SwitchCharacter(c.from);
    // Lets the row come to rest, so that the drag starts with the chosen hero in the middle.
    Seconds(1.2);
    Drag(Screen({0, 0}), c.dx);
    EXPECT_FALSE(selection->Swiping());
    EXPECT_EQ(selection->SelectedIndex(), c.to);
  }
}

TEST_F(CharacterSelectionTest, TheRowFollowsTheFingerDuringADrag) {
  MakeManagers();
  MakeSelection();
  Seconds(0.5);
  script.SetMousePosition(Screen({0, 0}));
  script.PressMouse();
  Frames(1);
  script.SetMousePosition(Screen({15, 0}));  // past the drag threshold: the drag starts here
  Frames(1);
  script.SetMousePosition(Screen({75, 0}));
  Frames(2);
  EXPECT_TRUE(selection->Swiping());
  EXPECT_GT(selection->TotalSwipe(), 2);
  // Hero 0 rests with the row at x = 0, so the row's position during the drag equals the swipe
  // itself.
  EXPECT_NEAR(rowTransform->LocalPosition().x, selection->TotalSwipe(), 1e-3f);
  script.ReleaseMouse();
  Frames(1);
  EXPECT_FALSE(selection->Swiping());
  // The drag covered more than half the distance between heroes, but to the right, where the
  // previous hero would come in. Hero 0 has none before it and stays selected.
  EXPECT_EQ(selection->SelectedIndex(), 0);
}

TEST_F(CharacterSelectionTest, ALockedHeroIsBoughtWithGoldAndSavedButOnlySelectedOnTheSecondPress) {
  MakeManagers();
  MakeSelection();
  PlayerStats* player = GameManager::PlayerData();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->Gold(), 300);
  selection->SwitchCharacter(1);

  // The first press only buys: 300 gold less the price of 250 leaves 50, while the selected hero
  // is still 0 and the screen stays open.
  selection->SelectCharacter();
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(player->Gold(), 50);
  EXPECT_TRUE(player->UnlockedCharacters()[1]);
  EXPECT_EQ(player->SelectedCharacter(), 0);
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_TRUE(unlocked->ActiveSelf());
  Seconds(1.2);
  // The saved file is read after the wait, so a save that comes some time after the purchase is
  // found as well.
  const eng::TaggedFileReader disk = ReadFromDisk();
  EXPECT_EQ(disk.Read<int32_t>("Gold", -1), 50);
  EXPECT_EQ(disk.Read<std::vector<bool>>("UnlockedCharacters", {}), (std::vector<bool>{true, true, false}));

  // The hero is now unlocked, so this press selects it and closes the screen without taking gold
  // again.
  selection->SelectCharacter();
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(player->SelectedCharacter(), 1);
  EXPECT_EQ(player->Gold(), 50);
  EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(CharacterSelectionTest, AHeroThatCannotBePaidChangesNothingAndSaysSo) {
  MakeManagers();
  eng::SceneObject& messagesObject = scene().CreateObject("Messages");
  // The object is inactive while its fields are filled in, so the component first becomes active
  // with its container and text already set.
  messagesObject.SetActive(false);
  auto& messages = messagesObject.AddComponent<Bravik::UI::MessagesManager>();
  eng::SceneObject& notification = scene().CreateObject("Notification");
  // Hidden at the start, so that finding it active at the end shows that the refusal opened it.
  notification.SetActive(false);
  auto& notificationText = notification.AddComponent<eng::Text>();
  messages._notificationsContainer = &notification;
  messages._notificationText = &notificationText;
  messagesObject.SetActive(true);
  MakeSelection();
  PlayerStats* player = GameManager::PlayerData();
  selection->SwitchCharacter(2);

  selection->SelectCharacter();
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(bought, 0);
  EXPECT_EQ(player->Gold(), 300);
  EXPECT_EQ(player->UnlockedCharacters(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(player->SelectedCharacter(), 0);
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_TRUE(locked->ActiveSelf());
  EXPECT_TRUE(notification.ActiveSelf());
  EXPECT_EQ(notificationText.GetText(), "Not enough gold.");
}

TEST_F(CharacterSelectionTest, TheHeroTakesNoInputWhileTheSelectionIsOpen) {
  MakeManagers();
  MakeSelection();
  EXPECT_FALSE(controller->InputEnabled());
  // Hiding and showing the root by hand shows that the controls follow its active state, even when
  // no hero is chosen.
  root->SetActive(false);
  EXPECT_TRUE(controller->InputEnabled());
  root->SetActive(true);
  EXPECT_FALSE(controller->InputEnabled());
  // Choosing an unlocked hero closes the selection and gives the controls back.
  selection->SelectCharacter();
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_TRUE(controller->InputEnabled());
}

}  // namespace
}  // namespace flow_test
