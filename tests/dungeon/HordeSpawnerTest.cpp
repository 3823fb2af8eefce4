/*
 * Checks when a horde's characters are released and which horde a spawner picks. A SpawnerInstance
 * creates its group's characters up front, inactive and scaled to zero, and Tick then releases
 * them one at a time; a HordeSpawner pairs groups with points and builds those instances. The
 * first test steps an instance by hand, while the others put a spawner in the scene and run one
 * frame before looking at it. The selected horde is static state shared by the spawners, so it has
 * to be set before that frame.
 */
#include "DungeonFixture.h"

#include "dungeon/HordeSpawner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fight/Character.h"

#include <vector>

namespace dungeon::test {
namespace {

using Bravik::FightSystem::CharacterData;

class HordeSpawnerTest : public ShippedDungeonTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it registers the game's types, which must be known
    // before the character is loaded.
    ShippedDungeonTest::SetUp();
    goblin = eng::Assets::Load<CharacterData>("characters/goblin.json");
    ASSERT_NE(goblin, nullptr);
    // The selection is static and outlives the scene; -1 means nothing is selected. It is reset
    // before and after a test so that no value carries over between tests.
    HordeSpawner::SelectedHorde = -1;
  }
  void TearDown() override {
    HordeSpawner::SelectedHorde = -1;
    ShippedDungeonTest::TearDown();
  }
  HordeData::SpawnData Group(const CharacterData* data, int amount, float startDelay, float rate) const {
    HordeData::SpawnData g;
    g._character = eng::AssetRef<CharacterData>(data);
    g._amount = amount;
    g._startDelay = startDelay;
    g._spawnRate = rate;
    return g;
  }
  // Fills the fields before MakeLive, so the component goes live with its horde, points and
  // database in place. The horde is held by address, so a local HordeData has to stay alive while
  // frames run.
  HordeSpawner& MakeSpawner(const HordeData* horde, std::vector<eng::Vec3> points, const HordesDatabase* db = nullptr) {
    eng::SceneObject& o = scene().CreateObject("Horde", nullptr, false);
    HordeSpawner& s = o.AddComponent<HordeSpawner>();
    s._testHorde = eng::AssetRef<HordeData>(horde);
    s._points = std::move(points);
    s._database = eng::AssetRef<HordesDatabase>(db);
    scene().MakeLive(o);
    return s;
  }

  const CharacterData* goblin = nullptr;
};

TEST_F(HordeSpawnerTest, ReleasesFollowTheScaledStartDelayThenTheUnscaledRate) {
  struct Case {
    float startDelay, rate, speed;
    int amount;
    std::vector<float> expected;  // release times in seconds
  };
  // In the first row speed 2 halves the delay of 4 to 2 s, and the rate of 1 s is left as it is:
  // 2, 3, 4. In the last row speed 0.5 doubles the delay of 1 to 2 s.
  const Case cases[] = {
      {4, 1, 2, 3, {2, 3, 4}},
      {0, 0.5f, 1, 2, {0.02f, 0.52f}},  // no delay: the first step releases
      {1, 1, 0.5f, 1, {2}},
  };
  for (const Case& c : cases) {
    const HordeData::SpawnData group = Group(goblin, c.amount, c.startDelay, c.rate);
    HordeSpawner::SpawnerInstance instance(group, {3, 0, 3}, c.speed);
    ASSERT_EQ(instance.Instances().size(), static_cast<size_t>(c.amount));
    for (const auto& ch : instance.Instances()) {
      EXPECT_FALSE(ch->Owner().ActiveSelf());
      EXPECT_EQ(ch->GetTransform().LocalScale(), eng::Vec3(0));
      // Characters are scattered around their point by at most one unit, with a little room for
      // rounding.
      EXPECT_LE(glm::length(ch->GetTransform().Position() - eng::Vec3(3, 0, 3)), 1.0001f);
    }
    std::vector<float> released;
    std::vector<const Bravik::FightSystem::Character*> order;
    const float step = 0.02f;
    // 500 steps of 0.02 make 10 s, well past the last expected release at 4 s, so a surplus
    // release would show up in the count below.
    for (int i = 1; i <= 500; ++i)
      if (auto* ch = instance.Tick(step)) {
        released.push_back(i * step);
        order.push_back(ch);
        EXPECT_TRUE(ch->Owner().ActiveSelf());
        EXPECT_EQ(ch->GetTransform().LocalScale(), eng::Vec3(1));
      }
    ASSERT_EQ(released.size(), c.expected.size());
    // Late steps add up from one countdown to the next, so the slack grows: the third release is
    // allowed 3 * 0.02 = 0.06 s.
    for (size_t i = 0; i < released.size(); ++i) {
      // Each countdown may end one step late by float rounding of the steps.
      EXPECT_NEAR(released[i], c.expected[i], (i + 1) * step + 1e-4f) << "release " << i;
      EXPECT_EQ(order[i], instance.Instances()[i].Get());  // creation order
    }
    EXPECT_EQ(instance.AmountLeft(), 0);
  }
}

TEST_F(HordeSpawnerTest, GroupsPairWithPointsAndGroupsWithoutACharacterAreSkipped) {
  HordeData horde;
  horde._characters = {Group(goblin, 2, 1, 1), Group(nullptr, 3, 1, 1), Group(goblin, 1, 1, 1)};
  struct Case {
    size_t points, instances, characters;
  };
  // Groups pair with points by index. Two points reach the first group and the empty one: 1
  // instance, 2 characters. Four points reach all three groups, giving 2 instances and 2 + 1 = 3
  // characters, with one point left over.
  for (const Case& c : {Case{2, 1, 2}, Case{4, 2, 3}, Case{0, 0, 0}}) {
    eng::Engine::Instance().Reset();
    std::vector<eng::Vec3> points(c.points, eng::Vec3(0));
    eng::LogCapture quiet;
    HordeSpawner& s = MakeSpawner(&horde, points);
    Frames(1);
    EXPECT_EQ(s.SpawnerInstances().size(), c.instances) << c.points << " points";
    EXPECT_EQ(s.SpawnedCharacters().size(), c.characters) << c.points << " points";
  }
}

TEST_F(HordeSpawnerTest, TheSelectionReplacesTheScenesHordeAndWithoutAnyNothingSpawns) {
  const HordesDatabase* db = eng::Assets::Load<HordesDatabase>("horde/database.json");
  ASSERT_NE(db, nullptr);
  // Index 1 is selected below, so the database needs at least two items.
  ASSERT_GE(db->ItemsAmount(), 2);
  // An index outside the list gives null at both ends; it is not clamped to the nearest item.
  EXPECT_EQ(db->GetHordeItem(db->ItemsAmount()), nullptr);
  EXPECT_EQ(db->GetHordeItem(-1), nullptr);
  HordeData own;
  own._characters = {Group(goblin, 1, 0, 1)};
  eng::LogCapture quiet;

  HordeSpawner::SelectedHorde = 1;
  HordeSpawner& chosen = MakeSpawner(&own, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, db);
  Frames(1);
  // The scene's own horde is set here as well, so this shows that the selection wins over it.
  EXPECT_EQ(chosen.Horde(), db->GetHordeItem(1)->Horde());

  eng::Engine::Instance().Reset();
  HordeSpawner::SelectedHorde = -1;
  HordeSpawner& authored = MakeSpawner(&own, {{0, 0, 0}}, db);
  Frames(1);
  EXPECT_EQ(authored.Horde(), &own);
  EXPECT_EQ(authored.SpawnedCharacters().size(), 1u);

  eng::Engine::Instance().Reset();
  // The database is still supplied, which shows that it is not a source of a default horde when
  // nothing is selected.
  HordeSpawner& none = MakeSpawner(nullptr, {{0, 0, 0}}, db);
  Frames(1);
  EXPECT_EQ(none.Horde(), nullptr);
  EXPECT_TRUE(none.SpawnerInstances().empty());
}

}  // namespace
}  // namespace dungeon::test
