/*
 * Drives a MainMenu on a bare scene object, surrounded by the managers, hero selection and scene
 * loader of FlowTest. The tests call the menu's methods directly, run frames, then read the
 * outcome from the scene name, the player's gold or the save file. Order matters: managers are
 * made before a menu that touches player data, and the selection before a menu that opens it.
 */
#include "FlowTestSupport.h"

#include "engine/core/Time.h"
#include "online/admanager.h"
#include "engine/storage/TaggedFileWriter.h"

namespace flow_test {
namespace {

class MainMenuTest : public FlowTest {
 protected:
  // The object stays inactive until its fields are set, so the menu wakes with them in place. root
  // is still null unless MakeSelection ran earlier.
  MainMenu& MakeMenu() {
    eng::SceneObject& object = scene().CreateObject("Menu");
    object.SetActive(false);
    MainMenu& menu = object.AddComponent<MainMenu>();
    menu._tutorialScene = "tutorial";
    menu._characterSelection = root;
    object.SetActive(true);
    return menu;
  }
};

TEST_F(MainMenuTest, StartingRunsTimeAgainAndHidesTheSelectionUntilOpened) {
  MakeManagers();
  MakeSelection();
  eng::SceneObject& screen = scene().CreateObject("Screen");
  eng::Time::SetTimeScale(0);
  MainMenu& menu = MakeMenu();
  menu._menuScreen = &screen;
  // Instance is already set once the object is activated; the time scale and the hidden selection
  // are checked only after a frame has run.
  EXPECT_EQ(MainMenu::Instance(), &menu);
  Frames(1);
  EXPECT_EQ(eng::Time::TimeScale(), 1);
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_TRUE(screen.ActiveSelf());
  menu.OpenCharacterSelection(true);
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_FALSE(screen.ActiveSelf());
  menu.OpenCharacterSelection(false);
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_TRUE(screen.ActiveSelf());
  // Choosing a hero closes the selection from inside; the menu comes back with the next frame.
  menu.OpenCharacterSelection(true);
  selection->SelectCharacter();
  Frames(1);
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_TRUE(screen.ActiveSelf());
}

// passed counts only when writeTag is true. Without the tag, a new player must be treated like one
// with a saved false.
struct TutorialCase {
  const char* name;
  bool writeTag;
  bool passed;
  bool opensTutorial;
};

class MainMenuTutorialTest : public MainMenuTest, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(MainMenuTutorialTest, TheTutorialButtonOpensTheTutorialUntilItWasPassed) {
  const TutorialCase& c = GetParam();
  // Loaded before any object is created, since a scene change would drop them. It also gives the
  // Passed case a scene name that must stay the same.
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  if (c.writeTag) {
    // The flag has to be on disk before the SaveManager below is created.
    eng::TaggedFileWriter writer(SaveManager::_savePath);
    writer.Write("Tutorial", c.passed);
    ASSERT_TRUE(writer.Commit());
  }
  scene().CreateObject("SaveManager").AddComponent<SaveManager>();
  MainMenu& menu = MakeMenu();
  Frames(1);
  menu.Tutorial();
  Frames(1);
  EXPECT_EQ(scene().Name(), c.opensTutorial ? "tutorial" : "home");
}

INSTANTIATE_TEST_SUITE_P(SavedFlags, MainMenuTutorialTest,
                         ::testing::Values(TutorialCase{"NewPlayer", false, false, true},
                                           TutorialCase{"SavedNotPassed", true, false, true},
                                           TutorialCase{"Passed", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Through the advertising manager's simulated network: only a video watched to the end pays.
TEST_F(MainMenuTest, ARewardedVideoPaysGoldOnlyWhenWatchedToTheEnd) {
  MakeManagers();
  MainMenu& menu = MakeMenu();
  menu._adsGoldRewardAmount = 75;
  int rewarded = 0;
  menu.OnRewardAdSuccess.Subscribe([&rewarded] { ++rewarded; });
  eng::SceneObject& adsObject = scene().CreateObject("Ads");
  adsObject.SetActive(false);
  auto& ads = adsObject.AddComponent<admanager>();
  // At 60 frames a second, loading takes 6 frames, within the 12 run below, and a video 60, within
  // the 70 run in each case.
  ads.admobNetwork.loadSeconds = ads.vendorNetwork.loadSeconds = 0.1f;
  ads.admobNetwork.showSeconds = ads.vendorNetwork.showSeconds = 1;
  adsObject.SetActive(true);
  Frames(12);  // the networks load their placements

  struct Case {
    const char* name;
    bool skip;
    int32_t gold;
    int rewarded;
  };
  // Gold carries over between cases: 300 + 75 = 375, still 375 after the skip, then 375 + 75 =
  // 450.
  const Case cases[] = {{"watched", false, 375, 1}, {"skipped", true, 375, 1}, {"watched again", false, 450, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu.ShowAds();
    ASSERT_TRUE(ads.AdShowing());
    if (c.skip) ads.SkipAd();
    Frames(70);
    EXPECT_FALSE(ads.AdShowing());
    EXPECT_EQ(GameManager::PlayerData()->Gold(), c.gold);
    EXPECT_EQ(rewarded, c.rewarded);
    Frames(12);  // the placement loads again
  }
}

TEST_F(MainMenuTest, NoVideoToShowPaysNothing) {
  MakeManagers();
  MainMenu& menu = MakeMenu();
  // This scene has no admanager, so the starting gold of 300 must stay as it is.
  menu.ShowAds();
  Frames(2);
  EXPECT_EQ(GameManager::PlayerData()->Gold(), 300);
}

TEST_F(MainMenuTest, SelectingAPlayableByIdIsSaved) {
  MakeManagers();
  MainMenu& menu = MakeMenu();
  menu.SelectPlayable(2);
  EXPECT_EQ(GameManager::PlayerData()->SelectedCharacter(), 2);
  Seconds(1.2);
  // ReadFromDisk drops the cached file first, so the 2 has to come from disk; -1 would mean the
  // tag is missing.
  EXPECT_EQ(ReadFromDisk().Read<int32_t>("SelectedCharacter", -1), 2);
}

}  // namespace
}  // namespace flow_test
