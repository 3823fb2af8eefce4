#include "FlowTestSupport.h"

#include "engine/core/Time.h"
#include "engine/storage/TaggedFileWriter.h"

namespace flow_test {
namespace {

class MainMenuTest : public FlowTest {
 protected:
  MainMenu& MakeMenu() {
    eng::SceneObject& object = scene().CreateObject("Menu");
    object.SetActive(false);
    MainMenu& menu = object.AddComponent<MainMenu>();
    menu._tutorialScene = "tutorial";
    menu._characterSelection = root;
    object.SetActive(true);
    return menu;
  }
  void TearDown() override {
    MainMenu::ShowRewardedAd = nullptr;
    FlowTest::TearDown();
  }
};

TEST_F(MainMenuTest, StartingRunsTimeAgainAndHidesTheSelectionUntilOpened) {
  MakeManagers();
  MakeSelection();
  eng::Time::SetTimeScale(0);
  MainMenu& menu = MakeMenu();
  EXPECT_EQ(MainMenu::Instance(), &menu);
  Frames(1);
  EXPECT_EQ(eng::Time::TimeScale(), 1);
  EXPECT_FALSE(root->ActiveSelf());
  menu.OpenCharacterSelection(true);
  EXPECT_TRUE(root->ActiveSelf());
  menu.OpenCharacterSelection(false);
  EXPECT_FALSE(root->ActiveSelf());
}

struct TutorialCase {
  const char* name;
  bool writeTag;
  bool passed;
  bool opensTutorial;
};

class MainMenuTutorialTest : public MainMenuTest, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(MainMenuTutorialTest, TheTutorialButtonOpensTheTutorialUntilItWasPassed) {
  const TutorialCase& c = GetParam();
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  if (c.writeTag) {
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

TEST_F(MainMenuTest, AWatchedAdvertisementPaysTheRewardOnce) {
  MakeManagers();
  MainMenu& menu = MakeMenu();
  menu._adsGoldRewardAmount = 75;
  int rewarded = 0;
  menu.OnRewardAdSuccess.Subscribe([&rewarded] { ++rewarded; });
  MainMenu::Action stored;
  MainMenu::ShowRewardedAd = [&stored](MainMenu::Action success, MainMenu::Action) { stored = std::move(success); };

  menu.ShowAds();
  EXPECT_EQ(GameManager::PlayerData()->Gold(), 300);  // nothing before the video ends
  ASSERT_TRUE(stored);
  stored();
  EXPECT_EQ(GameManager::PlayerData()->Gold(), 375);
  EXPECT_EQ(rewarded, 1);
}

TEST_F(MainMenuTest, SelectingAPlayableByIdIsSaved) {
  MakeManagers();
  MainMenu& menu = MakeMenu();
  menu.SelectPlayable(2);
  EXPECT_EQ(GameManager::PlayerData()->SelectedCharacter(), 2);
  Seconds(1.2);
  EXPECT_EQ(ReadFromDisk().Read<int32_t>("SelectedCharacter", -1), 2);
}

}  // namespace
}  // namespace flow_test
