// The shipped horde arena and play scene end a run on one death screen: the run's figures, a
// revive where the run allows one, and the way home, all through real pointer presses.
#include "core/flow/ShippedSceneTest.h"

#include "dungeon/HordeSpawner.h"
#include "fight/Character.h"
#include "progression/PlayerStats.h"

#include <string>

namespace dungeon_test {
namespace {

class DeathScreenTest : public flow_test::ShippedSceneTest {
 protected:
  // Home first, as a player comes: the player data and the chosen hero live from there.
  void Enter(const char* sceneName, int32_t hero) {
    scenes.built.push_back(sceneName);
    LoadHome();
    MainMenu::Instance()->SelectPlayable(hero);
    ASSERT_TRUE(engine().LoadSceneNow(sceneName));
    ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
    Frames(1);
  }

  void KillHero() {
    GameManager* game = GameManager::Instance();
    ASSERT_TRUE(game && game->Player());
    game->Player()->Kill();
    Frames(2);
  }

  std::string RunText() { return Find("GameOver/Run").GetComponent<eng::Text>()->GetText(); }
};

TEST_F(DeathScreenTest, TheHordeArenaShowsTheChosenHeroAndEndsOnItsWaveWithTheWayHomeOnly) {
  HordeSpawner::SelectedHorde = 0;  // four groups, the first out after one second
  Enter("horde", 1);
  eng::Transform& hero = Find("Hero").GetTransform();
  EXPECT_NE(hero.Find("Hood"), nullptr);  // the Ranger, not the Warden
  EXPECT_EQ(hero.Find("Crest"), nullptr);

  Seconds(2.5);  // the first two groups are out
  EXPECT_FALSE(Find("GameOver/Content").ActiveSelf());
  KillHero();
  ASSERT_TRUE(Find("GameOver/Content").ActiveSelf());
  EXPECT_EQ(RunText(), "Wave 2 of 4\nKills 0\nGold 0\nTime 0:02");
  EXPECT_FALSE(Find("GameOver/Revive").ActiveSelf());

  Click(Find("GameOver/Exit"));
  EXPECT_EQ(scene().Name(), "home");  // the setup's home scene: the home menu
  HordeSpawner::SelectedHorde = -1;
}

TEST_F(DeathScreenTest, TheHordeRewardIsCreditedOnTheWayHome) {
  HordeSpawner::SelectedHorde = 0;
  Enter("horde", 0);
  Seconds(2.5);
  // Two of the released goblins fall before the hero does.
  int killed = 0;
  for (const auto& c : HordeSpawner::Instance()->SpawnedCharacters())
    if (c && c->Owner().ActiveInHierarchy() && killed < 2) {
      c->Kill();
      ++killed;
    }
  ASSERT_EQ(killed, 2);
  KillHero();
  EXPECT_NE(RunText().find("\nKills 2\nGold 2\n"), std::string::npos) << RunText();
  const int32_t before = GameManager::PlayerData()->Gold();
  Click(Find("GameOver/Exit"));
  EXPECT_EQ(GameManager::PlayerData()->Gold(), before + 2);
  HordeSpawner::SelectedHorde = -1;
}

TEST_F(DeathScreenTest, ThePlaySceneShowsDepthKillsGoldAndTimeBesideReviveAndHome) {
  Enter("game", 0);
  Seconds(3.2);
  KillHero();
  ASSERT_TRUE(Find("GameOver/Content").ActiveSelf());
  // Level 1: 20 gold for the level, none yet for kills.
  EXPECT_EQ(RunText(), "Depth 1\nKills 0\nGold 20\nTime 0:03");
  EXPECT_TRUE(Find("GameOver/Revive").ActiveSelf());
  EXPECT_TRUE(Find("GameOver/Exit").ActiveSelf());

  // Home goes through the run's summary, which credits the same reward.
  const int32_t before = GameManager::PlayerData()->Gold();
  Click(Find("GameOver/Exit"));
  EXPECT_FALSE(Find("GameOver/Content").ActiveSelf());
  EXPECT_EQ(GameManager::PlayerData()->Gold(), before + 20);
}

}  // namespace
}  // namespace dungeon_test
