// The shipped loading and home scenes: the loading view opens the home scene, and the menu's
// buttons and the hero selection work through real pointer events.
#include "ShippedSceneTest.h"

#include "dungeon/HordeSpawner.h"
#include "engine/core/Time.h"
#include "ui/MessagesManager.h"
#include "ui/SettingsUI.h"
#include "ui/UIPanel.h"
#include "ui/screens/HordeLevelSlot.h"

#include <vector>

namespace flow_test {
namespace {

using HomeSceneTest = ShippedSceneTest;

TEST_F(HomeSceneTest, TheLoadingViewOpensHomeAfterOneSecond) {
  ASSERT_TRUE(engine().LoadSceneNow("loading"));
  ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
  Seconds(0.9);
  EXPECT_EQ(scene().Name(), "loading");
  Seconds(0.2);
  EXPECT_EQ(scene().Name(), "home");
  ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
  EXPECT_NE(MainMenu::Instance(), nullptr);
  EXPECT_NE(GameManager::PlayerData(), nullptr);
}

TEST_F(HomeSceneTest, ThePlayButtonLoadsTheGameAndTheTutorialButtonTheTutorial) {
  struct Case {
    const char* button;
    const char* scene;
  };
  const Case cases[] = {{"Play", "game"}, {"Tutorial", "tutorial"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    LoadHome();
    Click(Find(std::string("Menu/") + c.button));
    Frames(1);
    EXPECT_EQ(scene().Name(), c.scene);
  }
}

TEST_F(HomeSceneTest, ThePlaySceneStartsWithTheSelectedHero) {
  scenes.built.push_back("game");
  LoadHome();
  MainMenu::Instance()->SelectPlayable(1);
  Click(Find("Menu/Play"));
  Frames(2);
  ASSERT_EQ(scene().Name(), "game");
  ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
  eng::Transform& hero = Find("Hero").GetTransform();
  EXPECT_NE(hero.Find("Hood"), nullptr);  // the Ranger's look
  EXPECT_EQ(hero.Find("Crest"), nullptr);
}

TEST_F(HomeSceneTest, TheGoldButtonPaysAfterTheVideo) {
  LoadHome();
  Seconds(1);  // the advertising networks load their videos
  PlayerStats* player = GameManager::PlayerData();
  ASSERT_NE(player, nullptr);
  const int32_t before = player->Gold();
  Click(Find("Menu/Free Gold"));
  EXPECT_EQ(player->Gold(), before);
  Seconds(7);
  EXPECT_EQ(player->Gold(), before + 50);
}

TEST_F(HomeSceneTest, TheLuckyWheelButtonOpensTheWheelAgainAfterItsCloseButtonHidesIt) {
  LoadHome();
  eng::SceneObject& wheel = Find("OnlineMenu/FortuneWheel");
  const eng::Ref<eng::SceneObject> alive(&wheel);
  EXPECT_FALSE(wheel.ActiveSelf());
  Click(Find("Menu/Lucky Wheel"));
  EXPECT_TRUE(wheel.ActiveSelf());
  eng::Transform* close = wheel.GetTransform().Find("Close");
  ASSERT_NE(close, nullptr);
  Click(close->Owner());
  EXPECT_TRUE(alive);
  EXPECT_FALSE(wheel.ActiveSelf());
  Click(Find("Menu/Lucky Wheel"));
  EXPECT_TRUE(wheel.ActiveSelf());
}

TEST_F(HomeSceneTest, TheUpgradesScreenBuysThePermanentUpgradeStepsWithGold) {
  LoadHome();
  PlayerStats* player = GameManager::PlayerData();
  ASSERT_NE(player, nullptr);
  player->AddGold(150 - player->Gold());
  Click(Find("Menu/Upgrades"));
  eng::SceneObject& screen = Find("Upgrades");
  ASSERT_TRUE(screen.ActiveSelf());
  Click(Find("Upgrades/Buy"));  // the first row: Vitality, 100 gold for its first step
  EXPECT_EQ(player->UpgradeLevels()[0], 0);
  EXPECT_EQ(player->Gold(), 50);
  Click(Find("Upgrades/Buy"));  // the next step costs more than is left
  EXPECT_EQ(player->UpgradeLevels()[0], 0);
  EXPECT_EQ(player->Gold(), 50);
  EXPECT_TRUE(Find("Messages").GetComponent<Bravik::UI::MessagesManager>()->NotificationShowing());
  Click(Find("Upgrades/Close"));
  EXPECT_FALSE(screen.ActiveSelf());
}

// A player's way in: the home menu's button, then the screen's own buttons, pressed where they
// are drawn; each choice takes effect at once and is stored with the other settings.
TEST_F(HomeSceneTest, TheSettingsButtonOpensTheSettingsWhoseChoicesApplyAtOnceAndAreStored) {
  LoadHome();
  auto* panel = Find("Settings").GetComponent<Bravik::UI::UIPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->Open());
  Click(Find("Menu/Settings"));
  Frames(30);
  ASSERT_TRUE(panel->Open());
  SaveManager::Settings& prefs = SaveManager::Instance()->PlayerSettingsPreferences();

  Click(Find("Settings/ShakeLevel"));
  EXPECT_EQ(prefs.ScreenShakeLevel().Value, 1);
  EXPECT_EQ(Find("Settings").GetComponent<Bravik::UI::SettingsUI>()->_screenShakeLevelText->GetText(), "SHAKE: LOW");
  Click(Find("Settings/FrameCap"));
  Click(Find("Settings/Item 2: FRAME CAP: 120"));
  EXPECT_EQ(prefs.FrameCap().Value, 120);
  EXPECT_EQ(eng::Time::TargetFrameRate(), 120);
  Click(Find("Settings/Flashing"));
  EXPECT_TRUE(prefs.ReducedFlashing().Value);

  Click(Find("Settings/Back"));
  Frames(30);
  EXPECT_FALSE(panel->Open());
  Seconds(1.5);  // past the save window
  auto& store = eng::KeyValueStore::Instance();
  EXPECT_EQ(store.GetInt("ScreenShakeLevel", -1), 1);
  EXPECT_EQ(store.GetInt("FrameCap", -1), 120);
  EXPECT_EQ(store.GetInt("ReducedFlashing", -1), 1);
}

TEST_F(HomeSceneTest, TheHordeButtonOpensThePickerWhoseLevelsLoadTheArenaWithTheirHorde) {
  LoadHome();
  Click(Find("Menu/Horde"));
  eng::SceneObject& picker = Find("Hordes");
  ASSERT_TRUE(picker.ActiveSelf());
  std::vector<Bravik::UI::HordeLevelSlot*> slots;
  picker.GetComponentsInChildren(slots);
  ASSERT_EQ(slots.size(), 3u);  // the shipped hordes
  HordeSpawner::SelectedHorde = -1;
  Click(slots[1]->Owner());
  Frames(1);
  EXPECT_EQ(HordeSpawner::SelectedHorde, 1);
  EXPECT_EQ(scene().Name(), "horde");
  HordeSpawner::SelectedHorde = -1;
}

TEST_F(HomeSceneTest, TheHeroesButtonOpensASelectionThatBuysAndSelectsByClicksAndSwipes) {
  LoadHome();
  eng::SceneObject& selectionRoot = Find("Character Selection");
  EXPECT_FALSE(selectionRoot.ActiveSelf());
  eng::SceneObject& menuScreen = Find("Menu/Screen");
  Click(Find("Menu/Heroes"));
  ASSERT_TRUE(selectionRoot.ActiveSelf());
  Frames(1);
  EXPECT_FALSE(menuScreen.ActiveSelf());

  PlayerStats* player = GameManager::PlayerData();
  ASSERT_NE(player, nullptr);
  player->AddGold(1000 - player->Gold());
  auto* selection = Find("Character Selection/Swipe Area").GetComponent<CharacterSelection>();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->Models().size(), 3u);

  // A swipe to the left brings the next hero, the Ranger (locked, 400 gold).
  Drag(Middle(Find("Character Selection/Swipe Area")), -300);
  EXPECT_EQ(selection->SelectedIndex(), 1);
  eng::SceneObject& select = Find("Character Selection/Select");
  Click(select);
  EXPECT_EQ(player->Gold(), 600);
  Seconds(3);  // the counter counts down to the new total
  EXPECT_EQ(Find("Character Selection/Amount").GetComponent<eng::Text>()->GetText(), "600");
  EXPECT_TRUE(player->UnlockedCharacters()[1]);
  EXPECT_EQ(player->SelectedCharacter(), 0);
  EXPECT_TRUE(selectionRoot.ActiveSelf());
  eng::Transform& hero = Find("Hero").GetTransform();
  EXPECT_NE(hero.Find("Crest"), nullptr);  // the Warden's helmet
  Click(select);
  EXPECT_EQ(player->SelectedCharacter(), 1);
  EXPECT_FALSE(selectionRoot.ActiveSelf());
  // The hero on the plaza now wears the Ranger's hood.
  EXPECT_NE(hero.Find("Hood"), nullptr);
  EXPECT_EQ(hero.Find("Crest"), nullptr);
  Frames(1);
  EXPECT_TRUE(menuScreen.ActiveSelf());

  // The next button wraps from the last hero to the first; the Emberseer costs more than is left.
  Click(Find("Menu/Heroes"));
  Click(Find("Character Selection/Next"));
  EXPECT_EQ(selection->SelectedIndex(), 2);
  Click(select);
  EXPECT_EQ(player->Gold(), 600);
  EXPECT_FALSE(player->UnlockedCharacters()[2]);
  EXPECT_TRUE(Find("Messages/Notification").ActiveSelf());
  Click(Find("Character Selection/Next"));
  EXPECT_EQ(selection->SelectedIndex(), 0);
  Click(Find("Character Selection/Back"));
  EXPECT_FALSE(selectionRoot.ActiveSelf());

  // Coming home again, the hero starts with the chosen look.
  LoadHome();
  EXPECT_NE(Find("Hero").GetTransform().Find("Hood"), nullptr);
}

}  // namespace
}  // namespace flow_test
