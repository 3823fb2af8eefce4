/*
 * Fires dungeon events at a listener and tracker pair and reads back the progress that the
 * achievements service then holds. The fixture builds the catalogue, the rules, a game manager and
 * a generator in memory. A test creates the tracker object itself, because whether the level
 * exists before or after that moment is what separates the two cases. Events go in through the
 * generator, the game manager and the player data, and come out as a percentage per achievement
 * id.
 */
#include "dungeon/AchievementsGameListener.h"

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "DungeonFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/AchievementsService.h"
#include "engine/storage/DataDirectory.h"
#include "progression/AchievementsTracker.h"
#include "progression/CountAchievementAsset.h"
#include "progression/DungeonLevelAchievementAsset.h"
#include "progression/PlayerStats.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace dungeon::test {
namespace {

using namespace Bravik::Achievements;
using Counted = CountAchievementAsset::counted;

class AchievementsGameListenerTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    ASSERT_TRUE(_dir.MakeCurrent());
    // Player data is reached statically and outlives a scene, so it is dropped here and in
    // TearDown to keep one test's gold out of the next.
    GameManager::ForgetPlayerData();

    _catalogue._achievements = {{"Deep", "t.deep"}, {"Kills", "t.kills"}, {"Bosses", "t.bosses"}, {"Gold", "t.gold"}};
    _level._achievement = 0;
    _level._dungeonLevel = 4;
    SetCounter(_kills, 1, Counted::kills);
    SetCounter(_bosses, 2, Counted::bossRooms);
    SetCounter(_gold, 3, Counted::goldEarned);

    // Created not yet live, so that _setup is in place before MakeLive brings the manager into the
    // scene.
    eng::SceneObject& holder = scene().CreateObject("GameManager", nullptr, false);
    _gm = &holder.AddComponent<GameManager>();
    _gm->_setup = eng::AssetRef<GameSetup>(&_setup);
    scene().MakeLive(holder);
    _generator = &MakeGenerator();
  }
  void TearDown() override {
    DungeonTest::TearDown();
    GameManager::ForgetPlayerData();
  }

  static void SetCounter(CountAchievementAsset& rule, int32_t entry, Counted counted) {
    // The entry is an index into _catalogue._achievements, so the order of that list matters: 1 is
    // "Kills". With a count of 10, each counted unit is worth 10 percent.
    rule._achievement = entry;
    rule._counted = counted;
    rule._count = 10;
  }

  // The tracker and the listener on one object, as the shipped template has them.
  eng::SceneObject& MakeTrackerObject() {
    eng::SceneObject& object = scene().CreateObject("Achievements");
    // Kept inactive while it is filled, so neither component becomes active before the manager and
    // rules are set. The frame after activation lets both start before a test fires events.
    object.SetActive(false);
    auto& tracker = object.AddComponent<AchievementsTracker>();
    tracker._manager = eng::AssetRef<AchievementsManager>(&_catalogue);
    for (const AchievementAsset* rule : std::initializer_list<const AchievementAsset*>{&_level, &_kills, &_bosses, &_gold})
      tracker._achievements.emplace_back(rule);
    object.AddComponent<AchievementsGameListener>();
    object.SetActive(true);
    Frames(1);
    return object;
  }

  static double Stored(const char* id) { return eng::AchievementsService::Instance().Progress(id); }

  eng::LogCapture _log;  // the game manager complains that these scenes have no save manager
  eng::test::TempDataDir _dir{"kf-listener"};
  GameSetup _setup;
  AchievementsManager _catalogue;
  DungeonLevelAchievementAsset _level;
  CountAchievementAsset _kills, _bosses, _gold;
  GameManager* _gm = nullptr;
  LevelPrefabSticher* _generator = nullptr;
};

TEST_F(AchievementsGameListenerTest, GameEventsReachTheRulesUntilTheListenerEnds) {
  eng::SceneObject& object = MakeTrackerObject();
  ASSERT_NE(GameManager::PlayerData(), nullptr);

  _generator->dungeonLevel = 5;
  _generator->OnLevelGenerated.Invoke();
  _gm->OnCharacterDie.Invoke(nullptr);
  _gm->OnCharacterDie.Invoke(nullptr);
  _generator->OnBossRoomFinished.Invoke();
  GameManager::PlayerData()->AddGold(3);
  struct Case { const char* id; double percent; };
  for (const Case& c : {Case{"t.deep", 100}, Case{"t.kills", 20}, Case{"t.bosses", 10}, Case{"t.gold", 30}})
    EXPECT_DOUBLE_EQ(Stored(c.id), c.percent) << c.id;

  // Player data outlives the scene: a gold gain after the listener ended counts for nothing.
  eng::Engine::Instance().DestroyImmediate(object);
  // Were these still counted, gold would stand at 8 of 10, or 80 percent, and kills at 3 of 10, or
  // 30.
  GameManager::PlayerData()->AddGold(5);
  _gm->OnCharacterDie.Invoke(nullptr);
  EXPECT_DOUBLE_EQ(Stored("t.gold"), 30);
  EXPECT_DOUBLE_EQ(Stored("t.kills"), 20);
  EXPECT_FALSE(GameManager::PlayerData()->OnAddGold.HasSubscribers());
}

TEST_F(AchievementsGameListenerTest, ALevelBuiltBeforeTheListenerStartedIsStillReported) {
  _generator->dungeonLevel = 5;
  // One empty node is enough to make the tree look built. OnLevelGenerated is not invoked here, so
  // the unlock can only come from what is found at start.
  _generator->levelTree.emplace_back();  // the generator's Start already built a level
  MakeTrackerObject();
  EXPECT_TRUE(eng::AchievementsService::Instance().IsUnlocked("t.deep"));
}

}  // namespace
}  // namespace dungeon::test
