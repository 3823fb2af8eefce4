/*
 * Checks pool groups, which cap how many spawned copies of a kind exist at once. The fixture
 * writes a group of five and two templates as JSON, and GameManager spawns from them. Spawning
 * enters a copy into its group's slots and despawning takes it out, so the tests compare the slots
 * with the transforms they spawned.
 */
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/PoolGroupObject.h"
#include "core/PoolGroupsManager.h"
#include "core/PoolObject.h"
#include "core/Utilitites.h"
#include "engine/assets/Template.h"
#include "engine/storage/DataDirectory.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

#include <filesystem>

namespace {

class PoolGroups : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The JSON names its components by type, so the types have to be registered before the
    // templates are loaded.
    RegisterCoreTypes();
    // The groups are static and outlive a scene, so they are emptied before and after each test.
    PoolGroupsManager::Clear();
    eng::DataDirectory::SetCurrent(content.Root() / "data");
    content.Write("groups/sparks.json", R"({"type": "PoolGroupData", "_name": "Sparks", "_maxAmount": 5})");
    // The delay of 10 keeps a spark from ending on its own during these tests.
    content.Write("spark.json", R"({"name": "Spark", "components": [
        {"type": "PoolObject", "_delay": 10},
        {"type": "PoolGroupObject", "_poolGroup": "groups/sparks.json"}]})");
    content.Write("flash.json", R"({"name": "Flash", "components": [{"type": "PoolObject", "_delay": 0}]})");
    gm = &scene().CreateObject("GameManager").AddComponent<GameManager>();
    spark = eng::Assets::LoadTemplate("spark.json");
    group = eng::Assets::Load<PoolGroupData>("groups/sparks.json");
    ASSERT_TRUE(spark && group) << (eng::Assets::Errors().empty() ? "" : eng::Assets::Errors()[0]);
  }
  void TearDown() override {
    EngineTest::TearDown();
    PoolGroupsManager::Clear();
  }
  std::vector<eng::Transform*> Members() const {
    std::vector<eng::Transform*> out;
    // Empty slots are kept as null, so a comparison also checks position and free space.
    for (PoolGroupObject* m : PoolGroupsManager::Slots(group)) out.push_back(m ? &m->GetTransform() : nullptr);
    return out;
  }

  eng::test::TempContent content;
  GameManager* gm = nullptr;
  const eng::Template* spark = nullptr;
  const PoolGroupData* group = nullptr;
};

TEST_F(PoolGroups, SixthMemberPushesOutTheOldestAndTheRestMoveDown) {
  std::vector<eng::Transform*> spawned;
  for (int i = 0; i < 5; ++i) spawned.push_back(gm->Spawn(spark, {float(i), 0, 0}));
  EXPECT_EQ(Members(), spawned);
  eng::Transform* sixth = gm->Spawn(spark, {9, 0, 0});
  // The group holds five, so the sixth spawn despawns the first within the same call; no frame is
  // needed.
  EXPECT_FALSE(gm->IsSpawned(spawned[0]));
  EXPECT_EQ(Members(), (std::vector<eng::Transform*>{spawned[1], spawned[2], spawned[3], spawned[4], sixth}));
}

TEST_F(PoolGroups, OwnDespawnLeavesTheGroupAndLaterSlotsMoveDown) {
  std::vector<eng::Transform*> spawned;
  for (int i = 0; i < 5; ++i) spawned.push_back(gm->Spawn(spark));
  spawned[2]->Owner().GetComponent<PoolObject>()->Despawn();
  // The gap at index 2 is closed by moving later members down, which leaves the free slot at the
  // end.
  EXPECT_EQ(Members(), (std::vector<eng::Transform*>{spawned[0], spawned[1], spawned[3], spawned[4], nullptr}));
  // Ending twice is harmless: the second Despawn finds it pooled and raises nothing.
  int despawns = 0;
  PoolObject* p = spawned[2]->Owner().GetComponent<PoolObject>();
  p->OnDespawn.Subscribe([&](PoolObject*) { ++despawns; });
  p->Despawn();
  EXPECT_EQ(despawns, 0);
}

TEST_F(PoolGroups, ZeroDelayDespawnsOnItsFirstStepAndPushedOutMembersLeaveTheLoop) {
  const eng::Template* flash = eng::Assets::LoadTemplate("flash.json");
  eng::Transform* f = gm->Spawn(flash);
  Frames(2);  // Start, then the first managed update
  EXPECT_FALSE(gm->IsSpawned(f));

  const size_t before = gm->UpdateableCount();
  for (int i = 0; i < 6; ++i) gm->Spawn(spark);
  // Six spawns add six entries, and pushing out the first takes one away: 6 - 1 = 5.
  EXPECT_EQ(gm->UpdateableCount(), before + 5);  // the pushed-out one was disabled and left
}

TEST_F(PoolGroups, TheNameCacheIsFilledOncePerTemplate) {
  // The cache is shared and may already hold names from earlier tests, so growth is measured
  // rather than size.
  const size_t before = Utilitites::CachedNameCount();
  EXPECT_EQ(Utilitites::GetObjectName(spark), "Spark");
  // Equal addresses show that both calls return the one stored string and not a copy.
  EXPECT_EQ(&Utilitites::GetObjectName(spark), &Utilitites::GetObjectName(spark));
  EXPECT_EQ(Utilitites::CachedNameCount(), before + 1);
}

}  // namespace
