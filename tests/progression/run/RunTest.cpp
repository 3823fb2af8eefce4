/*
 * Drives the run snapshot, the manager that saves and resumes it, the gold reward and the statue
 * shop in a live scene backed by a save file. RunTest sets the stage: save manager first, then
 * game manager, then the hero it registers. ResumeTest adds the run objects, and a snapshot has to
 * be saved before StartRun, because the resume is done by the end of the frame StartRun plays.
 * StatueTest builds a shop with one offer instead. Objects that need their fields before starting
 * are created inactive, filled in and then activated. Results are read from the live objects or
 * through a fresh ProgressData loaded from the save.
 */
#include "../ProgressionTestSupport.h"

#include "control/AiController.h"
#include "control/ControlTypes.h"
#include "control/PlayerController.h"
#include "dungeon/LevelPrefabSticher.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"
#include "fight/FightTypes.h"
#include "fight/Health.h"
#include "progression/run/ProgressManager.h"
#include "progression/run/StatueShop.h"
#include "progression/run/StatueUpgradeAlly.h"
#include "progression/run/StatueUpgradeItem.h"
#include "progression/run/StatueUpgradeStats.h"
#include "progression/run/SummaryTracker.h"
#include "support/TempContent.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"

#include <cmath>
#include <functional>

namespace progression_test {
namespace {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using eng::test::StatBlock;

// A play scene: save manager, game manager with a catalogue, and a registered hero.
class RunTest : public ProgressionTest {
 protected:
  // The order matters: the catalogue goes into the setup, and the setup into the manager while its
  // object is still inactive, so the manager has its data when it becomes active. The hero is
  // registered last, and one frame runs so that test bodies begin with started components.
  void SetUp() override {
    ProgressionTest::SetUp();
    MakeSaveManager();
    GameDatabase::Upgrade upgrade;
    upgrade._name = "Vitality";
    // The upgrade test measures the second number of each pair: going from level 0 to level 1 must
    // raise the hero's extra health by the 20 of the second step.
    upgrade._steps = {{100, 10}, {200, 20}, {300, 30}};
    database._upgrades = {upgrade};
    setup._database = eng::AssetRef<GameDatabase>(&database);
    eng::SceneObject& object = scene().CreateObject("GameManager");
    object.SetActive(false);
    manager = &object.AddComponent<GameManager>();
    manager->_setup = eng::AssetRef<GameSetup>(&setup);
    object.SetActive(true);
    // Later expectations start from these numbers. A boon of 25 health makes 125 out of 100, and a
    // boon of 1 damage makes 2 out of 1.
    heroKind._stats = StatBlock{.health = 100, .shield = 10, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1,
                                .forwardSpeed = 5, .rotationSpeed = 10, .movementDrag = 4, .groundRecoveryTime = 0.7f,
                                .damage = 1};
    player = &eng::test::MakeFighter(scene(), heroKind,
                                     {.name = "Hero", .standingCapsule = false, .kinematicBody = false, .model = true});
    player->Owner().SetActive(true);
    manager->SetPlayer(player, &player->GetTransform(), nullptr);
    Frames(1);
  }

  // The setup and the catalogue are fixture members, not locals of SetUp, because the game manager
  // reaches them through AssetRef for as long as the test runs.
  GameSetup setup;
  GameDatabase database;
  CharacterData heroKind;
  GameManager* manager = nullptr;
  Character* player = nullptr;
};

// --- the snapshot on disk ------------------------------------------------------------------------------

TEST_F(RunTest, SnapshotRoundTripKeepsTheTags) {
  ProgressManager::ProgressData written;
  written.SetProgressSaved(true);
  written.SetProgressScene("game");
  written.SetDeaths(2);
  written.SetKills(12);
  written.SetDungeonLevel(3);
  written.SetWeapon(4);
  written.SetUnlockedSkills({0, 1, 2});
  // These ids follow the catalogue's numbering, where -2 is the mandatory skill, 1 a listed skill
  // and -1 gives no skill. Negative values therefore have to survive both the save file and the
  // JSON form.
  written.SetEquipedSkills({-2, 1, -1});
  written.SetCurrentHealth(77);
  written.SetCurrentShield(5);
  written.SetExperience(340);
  written.SetKeys(2);
  written.SetSkillPoints(1);
  // The list is positional with nine entries. Index 0 is the extra health, as the upgrade test
  // reads it, and index 4 is the one checked after loading.
  written.SetStats({10, 0, 0, 0, 2, 0, 0, 0, 0});
  ASSERT_TRUE(written.Save());

  // Reads the tags by their literal names instead of through ProgressData. A tag renamed in both
  // Save and Load would still pass the round trip below, but here the default of 0 would come back
  // and fail.
  eng::TaggedFileReader disk = ReadFromDisk();
  EXPECT_EQ(disk.Read("ProgressKills", int32_t{0}), 12) << "the tags other code already reads";
  EXPECT_EQ(disk.Read("ProgressDungeonLevel", int32_t{0}), 3);

  // A second object does the loading, so what it reports comes from the save and not from values
  // left over in `written`.
  ProgressManager::ProgressData read;
  read.Load();
  EXPECT_TRUE(read.ProgressSaved());
  EXPECT_FALSE(read.Defeated());
  EXPECT_EQ(read.ProgressScene(), "game");
  EXPECT_EQ(read.Deaths(), 2);
  EXPECT_EQ(read.Kills(), 12);
  EXPECT_EQ(read.DungeonLevel(), 3);
  EXPECT_EQ(read.Weapon(), 4);
  EXPECT_EQ(read.UnlockedSkills(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(read.EquipedSkills(), (std::vector<int32_t>{-2, 1, -1}));
  EXPECT_EQ(read.CurrentHealth(), 77);
  EXPECT_EQ(read.CurrentShield(), 5);
  EXPECT_EQ(read.Experience(), 340);
  EXPECT_EQ(read.Keys(), 2);
  EXPECT_EQ(read.SkillPoints(), 1);
  EXPECT_EQ(read.Stats()[4], 2);

  // JSON is a separate way in and out of the same data, so the loaded snapshot is passed through
  // it as well. SetFromJson reports success through its result, and after a failed parse the
  // object must still hold the 12 kills it had before.
  ProgressManager::ProgressData fromJson;
  ASSERT_TRUE(fromJson.SetFromJson(read.GetJson()));
  EXPECT_EQ(fromJson.Kills(), 12);
  EXPECT_EQ(fromJson.EquipedSkills(), read.EquipedSkills());
  eng::LogCapture quiet;
  EXPECT_FALSE(fromJson.SetFromJson("not json"));
  EXPECT_EQ(fromJson.Kills(), 12) << "a bad document changes nothing";
}

TEST_F(RunTest, AbsentOrDamagedSnapshotMeansNoRunToResume) {
  ProgressManager::ProgressData fresh;
  fresh.Load();
  EXPECT_FALSE(fresh.ProgressSaved()) << "a first launch has no run";
  // No weapon is -1 and not 0, because 0 is a valid index into the weapon catalogue: the resume
  // tests use it for the sword.
  EXPECT_EQ(fresh.Weapon(), -1);
  EXPECT_TRUE(fresh.UnlockedSkills().empty());

  // Replaces the save with bytes that do not parse. The cache has to be dropped afterwards, or
  // Load could answer from what it read earlier and never meet the damaged file.
  WriteRaw(PathOf(SaveManager::_savePath), "\x07garbage that is no tagged file");
  eng::TaggedFile::ForgetCache();
  eng::LogCapture quiet;
  ProgressManager::ProgressData damaged;
  damaged.Load();
  EXPECT_FALSE(damaged.ProgressSaved());
  EXPECT_EQ(damaged.DungeonLevel(), 0);
}

// --- the manager ---------------------------------------------------------------------------------------

TEST_F(RunTest, GameOverReturnsToTheCheckpointWithOneMoreDeath) {
  ProgressManager& progress = scene().CreateObject("Progress").AddComponent<ProgressManager>();
  Frames(1);
  // Health is a float on the hero and a whole number in the snapshot, so 64.9 is stored as 64.
  // This SaveData call is the checkpoint that the game over below goes back to.
  player->GetHealth().SetHealth(64.9f);
  progress.SaveData();
  EXPECT_EQ(progress.Progress().CurrentHealth(), 64) << "truncated";
  EXPECT_TRUE(progress.Progress().ProgressSaved());

  // Neither change is saved. After GameOver the kills are 0 again and the health on disk is 64
  // instead of 10, while the deaths go from 0 to 1 on top of the restored checkpoint.
  player->GetHealth().SetHealth(10);
  progress.Progress().SetKills(99);  // live changes after the checkpoint are dropped
  manager->GameOver();
  EXPECT_EQ(progress.Progress().Deaths(), 1);
  EXPECT_EQ(progress.Progress().Kills(), 0);
  // Loading into a separate object shows that the added death was written out and not just counted
  // in memory.
  ProgressManager::ProgressData disk;
  disk.Load();
  EXPECT_EQ(disk.Deaths(), 1);
  EXPECT_EQ(disk.CurrentHealth(), 64);
}

TEST_F(RunTest, UpgradeBoughtDuringARunAddsTheBoughtStep) {
  ProgressManager& progress = scene().CreateObject("Progress").AddComponent<ProgressManager>();
  Frames(1);
  PlayerStats& stats = *GameManager::PlayerData();
  // Level 0 is in place when the snapshot is taken, and `before` is read after that. The
  // difference measured below is therefore the work of RefreshUpgrades alone.
  stats.GenerateUpgradeLevels({0});
  progress.SaveData();
  const float before = player->ExtraStats()._health;
  stats.GenerateUpgradeLevels({1});
  eng::LogCapture log;
  progress.RefreshUpgrades(0);
  EXPECT_FLOAT_EQ(player->ExtraStats()._health - before, 20) << "-10 for level 0, +30 for level 1";
  EXPECT_FLOAT_EQ(progress.Progress().Stats()[0], before + 20);
  EXPECT_TRUE(log.Contains("Updating upgraded stats: Vitality"));

  
  // Clearing the saved flag must turn RefreshUpgrades into a no-op. The total stays at the +20 of
  // the first call, and a step applied again would move it.
  progress.Progress().SetProgressSaved(false);
  progress.RefreshUpgrades(0);
  EXPECT_FLOAT_EQ(player->ExtraStats()._health - before, 20) << "no saved run, nothing reapplied";
}

TEST_F(RunTest, GoldRewardCountsKillsAndLevels) {
  eng::SceneObject& dungeon = scene().CreateObject("Dungeon");
  dungeon.SetActive(false);
  auto& generator = dungeon.AddComponent<LevelGeneration::LevelPrefabSticher>();
  // The reward takes the depth from the generator and the kills from the tracker: 12 kills at
  // level 3 pay 72 gold. The level is set while the object is inactive, so it is there from the
  // start.
  generator.dungeonLevel = 3;
  dungeon.SetActive(true);
  SummaryTracker& tracker = scene().CreateObject("Summary").AddComponent<SummaryTracker>();
  // Reports the hero as the one killed, twelve times over. The tracker must stay at 0, which is
  // why the 12 kills for the reward are then set by hand.
  for (int i = 0; i < 12; ++i) manager->OnKill(player == nullptr ? nullptr : &*player);
  EXPECT_EQ(tracker.GetKills(), 0) << "the hero's own death is no kill";
  tracker.SetKills(12);
  EXPECT_EQ(tracker.GetGoldReward(), 72);
}

// --- resuming a run -------------------------------------------------------------------------------------

class ResumeTest : public RunTest {
 protected:
  // The sword becomes weapon 0, the index SaveSnapshot stores. Filling the catalogue after the
  // base SetUp still works, because the setup refers to this same database object.
  void SetUp() override {
    RunTest::SetUp();
    database._weapons = {eng::AssetRef<WeaponItem>(&sword)};
    key._name = "Key";
  }
  // The play scene's run objects: a generator (no rooms: it builds nothing), the summary and the
  // snapshot manager, started.
  ProgressManager& StartRun(bool saveOnBosses = false, bool buildOnStart = false) {
    // Generator and tracker come before the progress manager, since a resume writes the saved
    // depth into the one and the saved kills into the other. All three get their first frame
    // together in the Frames call below.
    eng::SceneObject& dungeon = scene().CreateObject("Dungeon");
    dungeon.SetActive(false);
    generator = &dungeon.AddComponent<LevelGeneration::LevelPrefabSticher>();
    generator->regenerateOnStart = buildOnStart;
    dungeon.SetActive(true);
    tracker = &scene().CreateObject("Summary").AddComponent<SummaryTracker>();
    eng::SceneObject& o = scene().CreateObject("Progress");
    // The key item and the boss setting must be in place before the manager starts, because its
    // first frame may already restore keys from a snapshot.
    o.SetActive(false);
    ProgressManager& progress = o.AddComponent<ProgressManager>();
    progress._keyItem = eng::AssetRef<InventoryItem>(&key);
    progress._saveOnBosses = saveOnBosses;
    o.SetActive(true);
    eng::LogCapture builds;  // the room-less generator reports each build, which finds nothing
    Frames(1);
    // Counted afresh on every call, because one test starts a run twice. Each log line with the
    // message adds one, so the result is the number of builds tried during the first frame.
    levelBuilds = 0;
    for (const eng::LogCapture::Line& line : builds.Lines())
      levelBuilds += line.text.find("no level was built") != std::string::npos;
    return progress;
  }
  // The save file's bytes, read each frame for `seconds` once the writes taken in that frame are
  // on the disk: how many times they changed.
  int FileChangesOver(double seconds, const std::function<void()>& eachFrame = {}) {
    int changes = 0;
    // Writes already under way are finished before the first reading is taken. Otherwise a save
    // requested before this call would be counted as a change.
    SaveManager::Instance()->WaitForWrites();
    std::string last = ReadRaw(PathOf(SaveManager::_savePath));
    // Converts seconds to frames at 60 a second. The added half rounds to the nearest frame, so
    // that 0.4 s gives 24 frames even if the product comes out slightly below 24.
    for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
      if (eachFrame) eachFrame();
      Frames(1);
      SaveManager::Instance()->WaitForWrites();
      std::string now = ReadRaw(PathOf(SaveManager::_savePath));
      // Compares contents, not writes: a write of identical bytes counts as none, and two writes
      // taken in the same frame count as one.
      changes += now != last;
      last = std::move(now);
    }
    return changes;
  }
  static void SaveSnapshot(bool defeated) {
    ProgressManager::ProgressData snapshot;
    snapshot.SetProgressSaved(true);
    snapshot.SetDefeated(defeated);
    // The name must be that of the active scene. A snapshot naming another scene is not restored
    // here, as the automatic loading test shows.
    snapshot.SetProgressScene(eng::Engine::Instance().ActiveScene().Name());
    snapshot.SetKills(12);
    snapshot.SetDungeonLevel(4);
    snapshot.SetWeapon(0);
    snapshot.SetKeys(2);
    snapshot.SetExperience(340);
    snapshot.SetSkillPoints(3);
    snapshot.SetCurrentHealth(64);
    snapshot.SetCurrentShield(5);
    snapshot.SetStats({10, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(snapshot.Save());
  }

  // The catalogue and the hero's inventory refer to these two items by address, so they live in
  // the fixture and the tests compare against the same pointers.
  WeaponItem sword;
  InventoryItem key;
  LevelGeneration::LevelPrefabSticher* generator = nullptr;
  SummaryTracker* tracker = nullptr;
  int levelBuilds = 0;
};

TEST_F(ResumeTest, SavedRunComesBackWithItsLevelHeroAndCounts) {
  SaveSnapshot(false);
  StartRun();
  PlayerStats& stats = *GameManager::PlayerData();
  EXPECT_EQ(generator->dungeonLevel, 4);
  EXPECT_EQ(player->Inventory().Weapon(), &sword);
  EXPECT_EQ(player->Inventory().GetItemAmount(&key), 2);
  EXPECT_EQ(stats.Experience(), 340);
  EXPECT_EQ(stats.SkillPoints(), 3) << "the restore points are put back";
  EXPECT_FLOAT_EQ(player->ExtraStats()._health, 10);
  // The saved 64 and 5 must win over the 100 health and 10 shield a fresh hero of this kind has.
  EXPECT_FLOAT_EQ(player->GetHealth().CurrentHealth(), 64);
  EXPECT_FLOAT_EQ(player->GetHealth().Shield(), 5);
  EXPECT_EQ(tracker->GetKills(), 12);
}

TEST_F(ResumeTest, ResumedRunBuildsItsLevelOnce) {
  // A generator that builds on start builds the saved depth itself; with it off the resume builds.
  for (const bool buildOnStart : {true, false}) {
    SCOPED_TRACE(buildOnStart ? "generator builds on start" : "layout authored in the scene");
    SaveSnapshot(false);
    StartRun(false, buildOnStart);
    // Exactly one build is expected on both paths. With the generator building on start, a resume
    // that also built would give 2; with it off, a resume that left the level alone would give 0.
    EXPECT_EQ(levelBuilds, 1);
    EXPECT_EQ(generator->dungeonLevel, 4);
    // Removes the run objects so that the next pass has one of each. Destroy queues the removal,
    // and the following frame carries it out.
    eng::Destroy(generator->Owner());
    eng::Destroy(ProgressManager::Instance()->Owner());
    eng::Destroy(tracker->Owner());
    Frames(1);
  }
}

TEST_F(ResumeTest, DefeatedRunIsNotResumed) {
  // The snapshot still says a run is saved, so the defeated flag alone has to hold the resume
  // back. Depth, weapon and kills then keep their starting values.
  SaveSnapshot(true);
  StartRun();
  EXPECT_EQ(generator->dungeonLevel, 0);
  EXPECT_EQ(player->Inventory().Weapon(), nullptr);
  EXPECT_EQ(tracker->GetKills(), 0);
}

TEST_F(ResumeTest, GameOverWithoutReviveIsNotResumedNextTime) {
  // The game-over screen listens first: it marks the run defeated and saves it.
  manager->OnGameOver.Subscribe([] {
    // The manager is looked up when the event fires, because it does not exist yet at the time of
    // subscribing. Subscribing before StartRun is also what puts this listener ahead of the
    // manager's own.
    ProgressManager::Instance()->Progress().SetDefeated(true);
    ProgressManager::Instance()->SaveData();
  });
  ProgressManager& progress = StartRun();
  manager->GameOver();
  EXPECT_EQ(progress.Progress().Deaths(), 1) << "one death, counted once";
  ProgressManager::ProgressData disk;
  disk.Load();
  EXPECT_TRUE(disk.ProgressSaved());
  EXPECT_TRUE(disk.Defeated()) << "the checkpoint keeps the defeat";
  EXPECT_EQ(disk.Deaths(), 1);
}

TEST_F(ResumeTest, AutomaticLoadingSwitchesToTheSavedRunsScene) {
  ProgressManager::ProgressData snapshot;
  snapshot.SetProgressSaved(true);
  // This differs from the active scene's name. With automatic loading on, the manager has to ask
  // for that scene and leave the depth at 0 here, though the snapshot says 6.
  snapshot.SetProgressScene("another play scene");
  snapshot.SetDungeonLevel(6);
  ASSERT_TRUE(snapshot.Save());
  eng::SceneObject& dungeon = scene().CreateObject("Dungeon");
  generator = &dungeon.AddComponent<LevelGeneration::LevelPrefabSticher>();
  eng::SceneObject& o = scene().CreateObject("Progress");
  o.SetActive(false);
  o.AddComponent<ProgressManager>()._automaticallyLoadProgress = true;
  o.SetActive(true);
  eng::LogCapture quiet;  // no scene loader in tests: the request shows in the log
  engine().RunFrame();
  EXPECT_EQ(generator->dungeonLevel, 0) << "nothing is restored into the wrong scene";
  EXPECT_TRUE(quiet.Contains("another play scene")) << "the saved run's scene was asked for";
}

TEST_F(ResumeTest, SpendingGoldSavesGainingDoesNot) {
  ProgressManager& progress = StartRun();
  PlayerStats& stats = *GameManager::PlayerData();
  stats.AddGold(50);
  // The wait gives a save the time to happen. Without it, finding no saved run after the gold was
  // gained would prove nothing.
  Seconds(1.5);
  ProgressManager::ProgressData disk;
  disk.Load();
  EXPECT_FALSE(disk.ProgressSaved());
  ASSERT_TRUE(stats.Buy(10));
  Seconds(1.1);
  disk.Load();
  EXPECT_TRUE(disk.ProgressSaved());
  // A save stamps the active scene's name into the snapshot, which is what lets a later resume
  // recognise its own scene.
  EXPECT_EQ(progress.Progress().ProgressScene(), eng::Engine::Instance().ActiveScene().Name());
}

TEST_F(ResumeTest, SavingOnBossesIgnoresKeysUntilTheBossRoom) {
  StartRun(true);
  player->Inventory().AddItem(&key);
  ProgressManager::ProgressData disk;
  disk.Load();
  EXPECT_FALSE(disk.ProgressSaved()) << "a key alone saves nothing";
  // The generator has no rooms to clear, so the event is raised by hand. The save it causes also
  // holds the key picked up earlier.
  generator->OnBossRoomFinished.Invoke();
  disk.Load();
  EXPECT_TRUE(disk.ProgressSaved());
  EXPECT_EQ(disk.Keys(), 1);
}

TEST_F(ResumeTest, BurstOfChangesIsOneWriteHoldingTheLastState) {
  StartRun();
  Seconds(1.5);  // the save manager's own first write is behind us; its window has half a second left
  // A third of a second of pickups, one a frame: they join the window that runs, and nothing is
  // written before it has run out.
  int keys = 0;
  // The 0.4 s are 24 frames: 20 with a pickup, then 4 idle ones. Together with the 1.5 s above
  // that makes 1.9 s, just short of the window's end at about 2 s, which the next 0.3 s then
  // cover.
  EXPECT_EQ(FileChangesOver(0.4, [&] {
              if (keys < 20) player->Inventory().AddItem(&key), ++keys;
            }),
            0);
  EXPECT_EQ(FileChangesOver(0.3), 1) << "one write when the window has run out";
  eng::TaggedFile::ForgetCache();  // what the disk holds
  ProgressManager::ProgressData disk;
  disk.Load();
  EXPECT_EQ(disk.Keys(), 20) << "the last state, not the first";
  EXPECT_EQ(FileChangesOver(2), 0) << "nothing left to write";
}

TEST_F(ResumeTest, BossCheckpointAndQuitWriteAtOnce) {
  StartRun();
  Seconds(1.5);
  player->Inventory().AddItem(&key);
  player->Inventory().AddItem(&key);
  generator->OnBossRoomFinished.Invoke();
  ProgressManager::ProgressData disk;
  disk.Load();
  EXPECT_EQ(disk.Keys(), 2) << "the boss checkpoint does not wait for the window";
  // The helper lets the boss write finish before its first reading, so a change seen in these 90
  // frames could come only from a second, delayed write.
  EXPECT_EQ(FileChangesOver(1.5), 0) << "and leaves nothing pending";

  // One frame is too short for the window to run out, so this third key is still waiting when the
  // engine shuts down. The shutdown itself has to bring the file from 2 keys to 3.
  player->Inventory().AddItem(&key);
  Frames(1);
  engine().Shutdown();
  EXPECT_EQ(ReadFromDisk().Read("ProgressKeys", int32_t{0}), 3) << "quitting writes the change still waiting";
}

// --- statues -------------------------------------------------------------------------------------------

class StatueTest : public RunTest {
 protected:
  // Builds a started shop whose database has a single offer, so the shop can pick nothing but
  // `upgrade`. The offer refers to the caller's object through AssetRef, so that object must
  // outlive its use by the shop.
  StatueShop& MakeStatue(const StatueUpgrade& upgrade) {
    offers._items.resize(1);
    offers._items[0]._upgrade = eng::AssetRef<StatueUpgrade>(&upgrade);
    eng::SceneObject& o = scene().CreateObject("Statue");
    o.SetActive(false);
    o.AddComponent<eng::BoxCollider>();
    indicator = &scene().CreateObject("Glow");
    StatueShop& shop = o.AddComponent<StatueShop>();
    shop._database = eng::AssetRef<StatueUpgradesDatabase>(&offers);
    shop._availableIndicators.resize(1);
    shop._availableIndicators[0] = indicator;
    o.SetActive(true);
    Frames(1);
    return shop;
  }
  StatueUpgradesDatabase offers;
  eng::SceneObject* indicator = nullptr;
};

TEST_F(StatueTest, PurchaseRefusedThenGrantedOnce) {
  StatueUpgradeStats boon;
  boon._price = 150;
  boon._upgrade._health = 25;
  boon._description = "Stone skin";
  StatueShop& shop = MakeStatue(boon);
  ASSERT_EQ(shop.Upgrade(), &boon);
  EXPECT_EQ(shop.OfferText(), "Stone skin\n$150");
  PlayerStats& stats = *GameManager::PlayerData();
  // Brings the gold to exactly 100 whatever the player starts with, which is 50 short of the
  // price.
  stats.AddGold(100 - stats.Gold());
  int given = 0;
  // OnBoonTaken is static and outlives this test, while the handler captures locals by reference.
  // The token is kept so that the handler can be removed before those locals go.
  const auto token = StatueShop::OnBoonTaken.Subscribe([&](StatueShop& s) { given += &s == &shop; });

  eng::LogCapture quiet;  // no popup in this scene
  // With no popup to show, Interact must not leave the game paused, since there would be nothing
  // on screen to resume it.
  shop.Interact(player);
  EXPECT_FALSE(manager->GamePaused());
  shop.CancelPurchase();
  EXPECT_FALSE(manager->GamePaused());
  EXPECT_FALSE(shop.Purchased()) << "cancelling leaves the offer";

  shop.ConfirmPurchase();
  EXPECT_FALSE(shop.Purchased()) << "100 gold does not pay 150";
  EXPECT_EQ(stats.Gold(), 100);
  EXPECT_FLOAT_EQ(player->OverallStats()._health, 100);
  EXPECT_TRUE(indicator->ActiveSelf());

  // Now 200 gold pays the price of 150 and leaves 50, and the boon lifts health from 100 to 125.
  // The sale also switches off the indicator and the collider.
  stats.AddGold(100);
  shop.ConfirmPurchase();
  EXPECT_TRUE(shop.Purchased());
  EXPECT_EQ(stats.Gold(), 50);
  EXPECT_FLOAT_EQ(player->OverallStats()._health, 125);
  EXPECT_FALSE(indicator->ActiveSelf());
  EXPECT_FALSE(shop.GetComponent<eng::BoxCollider>()->Enabled());

  shop.ConfirmPurchase();
  shop.Claim();
  EXPECT_EQ(stats.Gold(), 50) << "a spent statue sells nothing more";
  EXPECT_FLOAT_EQ(player->OverallStats()._health, 125);
  StatueShop::OnBoonTaken.Unsubscribe(token);
  EXPECT_EQ(given, 1) << "one boon given, told once";
}

TEST_F(StatueTest, AdvertisementGrantsTheBoonWhenItPaysOut) {
  StatueUpgradeStats boon;
  boon._price = 1000;
  boon._upgrade._damage = 1;
  StatueShop& shop = MakeStatue(boon);
  // Keeps the payout callback instead of calling it, so the test decides when the advertisement
  // pays and can look at the shop in between.
  struct HeldAdvert final : RewardedAds {
    void ShowRewarded(std::function<void()> onSuccess) override { payout = std::move(onSuccess); }
    std::function<void()> payout;
  } ads;
  RewardedAds::SetCurrent(&ads);
  std::function<void()>& payout = ads.payout;
  eng::LogCapture quiet;
  shop.Interact(player);
  shop.WatchAds();
  EXPECT_FALSE(shop.Purchased()) << "nothing before the advertisement pays out";
  ASSERT_TRUE(payout);
  const int32_t gold = GameManager::PlayerData()->Gold();
  payout();
  EXPECT_TRUE(shop.Purchased());
  EXPECT_FLOAT_EQ(player->OverallStats()._damage, 2);
  EXPECT_EQ(GameManager::PlayerData()->Gold(), gold) << "free";
  // `ads` is a local, so the global pointer to it has to be cleared before the test returns.
  RewardedAds::SetCurrent(nullptr);
}

TEST_F(StatueTest, AllyJoinsTheBuyerAndNeverTakesTheHerosControls) {
  eng::test::TempContent content;
  // The prefab carries a PlayerController on purpose. ApplyUpgrade has to end with an ally that
  // has none and owns an AiController instead, and the hero must stay the manager's player.
  content.Write("ally.json", R"({"name": "Ally", "components": [
      {"type": "CapsuleCollider"}, {"type": "Character"}, {"type": "PlayerController"}],
    "children": [{"name": "Model", "components": [{"type": "ClipPlayer"}]}]})");
  content.Write("ai/ally.json", R"({"type": "AiControllerData"})");
  content.Write("ai/kinds.json", R"({"type": "AiKinds", "_fallback": "ai/ally.json"})");
  // The template names its components by type, so the types are registered before it is loaded.
  eng::RegisterPhysicsTypes();
  eng::RegisterAnimationTypes();
  RegisterFightTypes();
  RegisterControlTypes();
  CharacterData allyKind;
  allyKind._prefab = eng::TemplateRef(eng::Assets::LoadTemplate("ally.json"));
  ASSERT_TRUE(allyKind._prefab);
  StatueUpgradeAlly boon;
  // With one entry in the table, the draw can give no other character.
  boon._characters._chances.resize(1);
  boon._characters._chances[0]._chances = 1;
  boon._characters._chances[0]._item = eng::AssetRef<CharacterData>(&allyKind);
  // Moves the hero about 7 units from the origin, so an ally left at the origin would fail the
  // one-unit check.
  player->GetTransform().SetPosition(eng::Vec3(5, 0, 5));

  boon.ApplyUpgrade(*player);
  Frames(1);
  std::vector<Character*> fighters;
  for (eng::Transform* root : scene().Roots())
    if (auto* c = root->Owner().GetComponent<Character>(); c && c != player) fighters.push_back(c);
  ASSERT_EQ(fighters.size(), 1u);
  Character& ally = *fighters[0];
  EXPECT_EQ(ally.Leader(), player);
  EXPECT_EQ(ally.GetComponent<PlayerController>(), nullptr) << "the ally is not steered by the player";
  EXPECT_NE(ally.GetComponent<AiController>(), nullptr) << "the ally fights on its own";
  EXPECT_EQ(manager->Player(), player) << "the hero keeps the controls";
  const eng::Vec3 offset = ally.GetTransform().Position() - player->GetTransform().Position();
  EXPECT_LE(glm::length(eng::Vec2(offset.x, offset.z)), 1 + 1e-4f) << "within a unit beside the buyer";
  EXPECT_NEAR(offset.y, 0, 1e-4f);

  StatueUpgradeAlly empty;
  empty.ApplyUpgrade(*player);
  Frames(1);
  // Counts fighters among the scene roots again. The two are the hero and the ally raised before,
  // so the upgrade without characters added none.
  size_t count = 0;
  for (eng::Transform* root : scene().Roots())
    if (root->Owner().GetComponent<Character>()) ++count;
  EXPECT_EQ(count, 2u) << "an empty table raises no one";
}

TEST(StatueItemTest, ThrowIsUpwardAndSidewaysWithinTheForce) {
  StatueUpgradeItem item;
  // The sideways parts are the random numbers times the first force component, and the upward part
  // is the size of the second one, whatever the random y is. With force (2, -3) and numbers (0.1,
  // 0, 0.2) that gives (0.2, 3, 0.4).
  const struct {
    eng::Vec2 force;
    eng::Vec3 u, expected;
  } cases[] = {
      {{1, 1}, {0.5f, 0.9f, -0.3f}, {0.5f, 1, -0.3f}},
      {{2, -3}, {0.1f, 0, 0.2f}, {0.2f, 3, 0.4f}},
  };
  for (const auto& c : cases) {
    item._spawnForce = c.force;
    const eng::Vec3 f = item.SpawnForce(c.u);
    EXPECT_FLOAT_EQ(f.x, c.expected.x);
    EXPECT_FLOAT_EQ(f.y, c.expected.y);
    EXPECT_FLOAT_EQ(f.z, c.expected.z);
  }
}

}  // namespace
}  // namespace progression_test
