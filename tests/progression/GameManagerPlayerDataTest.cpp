/*
 * Checks how a play scene's coordinator builds the player's stats from the save, the settings and
 * the catalogue, and what outlives the scene. A test makes the SaveManager first, if it wants one,
 * then the GameManager, and reads the stats through the static GameManager::PlayerData(). Those
 * stats survive the GameManager object: a second scene gets the same pointer, with gold and heroes
 * kept and the run's values back at zero. The catalogue and the subscription to save attempts end
 * with the scene's object instead. Starting over within one test therefore takes ForgetPlayerData
 * as well as an engine reset.
 */
#include "ProgressionTestSupport.h"

#include "core/GameDatabase.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/storage/TaggedFileWriter.h"
#include "progression/LevelProgressAdditive.h"

#include <memory>

namespace progression_test {
namespace {

// A play scene's coordinator over a small catalogue: three heroes (the second locked by default)
// and two upgrades.
class GameManagerPlayerDataTest : public ProgressionTest {
 protected:
  GameManagerPlayerDataTest() {
    _database._playableCharacters.resize(3);
    _database._playableCharacters[1]._lockedByDefault = true;
    _database._playableCharacters[1]._price = 250;
    _database._upgrades.resize(2);
    // The first number of a step is its price: 40 for the first purchase, 80 for the second.
    _database._upgrades[0]._steps = {{40, 1.f}, {80, 2.f}};
    _curve._baseExperience = 100;
    _curve._levelCap = 5;
    _setup._playerStartingGold = 50;
    // These references point at the fixture's own members, which therefore have to outlive the
    // managers made from them.
    _setup._database = eng::AssetRef<GameDatabase>(&_database);
    _setup._playerLevelProgress = eng::AssetRef<LevelProgress>(&_curve);
  }

  // The object is switched off while the component is added, so _setup is already assigned when
  // SetActive(true) lets the manager start and read it.
  GameManager& MakeGameManager() {
    eng::SceneObject& object = scene().CreateObject("GameManager");
    object.SetActive(false);
    GameManager& manager = object.AddComponent<GameManager>();
    manager._setup = eng::AssetRef<GameSetup>(&_setup);
    object.SetActive(true);
    return manager;
  }

  // Writes the file without going through a SaveManager, so it has to run before MakeSaveManager
  // for its values to be loaded. The selected hero is fixed at 2.
  void WriteSave(int32_t gold, std::vector<bool> heroes, std::vector<int32_t> upgrades) {
    eng::TaggedFileWriter writer(SaveManager::_savePath);
    writer.Write("Gold", gold);
    writer.Write("UnlockedCharacters", heroes);
    writer.Write("SelectedCharacter", int32_t{2});
    writer.Write("UpgradeLevels", upgrades);
    ASSERT_TRUE(writer.Commit());
  }

  GameDatabase _database;
  LevelProgressAdditive _curve;
  GameSetup _setup;
};

TEST_F(GameManagerPlayerDataTest, AFreshSaveTakesItsDefaultsFromTheSettingsAndTheCatalogue) {
  SaveManager& save = MakeSaveManager();
  MakeGameManager();
  PlayerStats* player = GameManager::PlayerData();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Gold(), 50);
  EXPECT_EQ(player->SelectedCharacter(), 0);
  EXPECT_EQ(player->UnlockedCharacters(), (std::vector<bool>{true, false, true}));
  // -1 stands for an upgrade not bought yet; the first purchase makes it 0.
  EXPECT_EQ(player->UpgradeLevels(), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(player->Experience(), 0);

  // Written back and saved with the first window.
  Seconds(1.2);
  // The fallbacks given to Read differ from the expected values, so a key missing from the file
  // fails the check.
  const eng::TaggedFileReader disk = ReadFromDisk();
  EXPECT_EQ(disk.Read<std::vector<bool>>("UnlockedCharacters", {}), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(disk.Read<std::vector<int32_t>>("UpgradeLevels", {}), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(disk.Read<int32_t>("SelectedCharacter", -1), 0);
  // The starting gold is what the save holds, not the save's own default: a player whose first
  // scene saves and a player who starts in the play scene both come back with 50.
  EXPECT_EQ(save.PlayerSettingsData().Gold().Value, 50);
  EXPECT_EQ(disk.Read<int32_t>("Gold", -1), 50);
}

TEST_F(GameManagerPlayerDataTest, AnExistingSaveIsReconciledWithTheCatalogue) {
  struct Case {
    std::vector<bool> savedHeroes;
    std::vector<int32_t> savedUpgrades;
    std::vector<bool> heroes;
    std::vector<int32_t> upgrades;
  };
  // In the first row the third hero is absent from the save and takes the catalogue's default,
  // unlocked, while the saved false of the first hero wins over its default. The third upgrade
  // level has no catalogue entry and is dropped. In the second row the sizes match and the saved
  // values stay as they are.
  const Case cases[] = {
      {{false, true}, {1, 0, 1}, {false, true, true}, {1, 0}},  // a hero added, an upgrade removed
      {{true, true, false}, {0, -1}, {true, true, false}, {0, -1}},
  };
  for (const Case& c : cases) {
    // Both resets are needed: the stats are static and would otherwise carry the previous row's
    // values into this one.
    engine().Reset();
    GameManager::ForgetPlayerData();
    WriteSave(999, c.savedHeroes, c.savedUpgrades);
    MakeSaveManager();
    MakeGameManager();
    const PlayerStats* player = GameManager::PlayerData();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Gold(), 999);
    EXPECT_EQ(player->SelectedCharacter(), 2);
    EXPECT_EQ(player->UnlockedCharacters(), c.heroes);
    EXPECT_EQ(player->UpgradeLevels(), c.upgrades);
  }
}

TEST_F(GameManagerPlayerDataTest, ALaterPlaySceneOnlyResetsTheRun) {
  MakeSaveManager();
  GameManager& first = MakeGameManager();
  PlayerStats* player = GameManager::PlayerData();
  player->AddGold(30);
  // 150 passes the first threshold of the curve, whose base is 100, which earns the one skill
  // point checked below.
  player->AddExperience(150);
  first.GameOver();
  ASSERT_EQ(player->SkillPoints(), 1);  // the scene's curve reached the stats
  eng::Destroy(first.Owner());
  Frames(1);

  MakeGameManager();
  EXPECT_EQ(GameManager::PlayerData(), player);
  EXPECT_EQ(player->Gold(), 80);
  EXPECT_EQ(player->Experience(), 0);
  EXPECT_EQ(player->SkillPoints(), 0);
  EXPECT_EQ(player->Deaths(), 0);
  EXPECT_EQ(player->UnlockedCharacters(), (std::vector<bool>{true, false, true}));
}

TEST_F(GameManagerPlayerDataTest, PurchasesUseTheScenesCatalogueAndStopWhenItEnds) {
  MakeSaveManager();
  GameManager& manager = MakeGameManager();
  PlayerStats* player = GameManager::PlayerData();
  player->AddGold(300);  // 350
  EXPECT_TRUE(player->BuyCharacter(1));
  EXPECT_TRUE(player->BuyUpgrade(0));
  EXPECT_EQ(player->Gold(), 350 - 250 - 40);
  EXPECT_EQ(player->UpgradeLevels(), (std::vector<int32_t>{0, -1}));

  eng::Destroy(manager.Owner());
  Frames(1);
  // The stats outlive the scene, so their catalogue pointer has to be cleared when the manager
  // goes.
  EXPECT_EQ(player->Catalogue(), nullptr);
  EXPECT_FALSE(player->BuyUpgrade(0));
}

TEST_F(GameManagerPlayerDataTest, WithoutASaveManagerThePlayerDataStartsFromDefaultsAndSaysSo) {
  eng::LogCapture log;
  MakeGameManager();
  const PlayerStats* player = GameManager::PlayerData();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Gold(), 50);
  EXPECT_EQ(player->UnlockedCharacters(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("no SaveManager"));
}

TEST_F(GameManagerPlayerDataTest, GameOverCountsADeathEachTime) {
  MakeSaveManager();
  GameManager& manager = MakeGameManager();
  manager.GameOver();
  manager.GameOver();
  EXPECT_EQ(GameManager::PlayerData()->Deaths(), 2);
}

TEST_F(GameManagerPlayerDataTest, RefreshSettingsFollowsSaveAttemptsWhileTheSceneLives) {
  SaveManager& save = MakeSaveManager();
  // Compared with a count taken beforehand, so the test does not depend on how many other
  // subscribers the save already has.
  const size_t before = save.OnSaveAttempt.SubscriberCount();
  GameManager& manager = MakeGameManager();
  EXPECT_EQ(save.OnSaveAttempt.SubscriberCount(), before + 1);
  eng::Destroy(manager.Owner());
  Frames(1);
  EXPECT_EQ(save.OnSaveAttempt.SubscriberCount(), before);
  save.Save(false);  // raising it now must not reach the destroyed coordinator
}

}  // namespace
}  // namespace progression_test
