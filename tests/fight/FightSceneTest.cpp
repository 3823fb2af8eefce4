// The shipped roster fights: the warden's combo kills a goblin, and a skeleton's slash hurts the
// warden, through the whole engine loop (clips, physics, the game manager's managed loop).
#include "audio/AudioTypes.h"
#include "core/CoreTypes.h"
#include "core/CoreUtilityTypes.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/storage/DataDirectory.h"
#include "fight/Character.h"
#include "fight/FightTypes.h"
#include "fight/Health.h"
#include "fight/Move.h"
#include "progression/ProgressionTypes.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace Bravik::FightSystem {
namespace {

namespace fs = std::filesystem;

// Runs against the real content directory instead of temporary files, so a change to the shipped
// characters or moves can change the outcome of these tests.
class FightScene : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::RegisterAudioTypes();
    eng::RegisterRenderTypes();
    eng::RegisterAnimationTypes();
    eng::RegisterPhysicsTypes();
    RegisterCoreTypes();
    RegisterCoreUtilityTypes();
    RegisterProgressionTypes();
    RegisterGameAudioTypes();
    RegisterFightTypes();
    // The asset root is shared by the whole process. It is remembered here so that TearDown can
    // put it back for later tests.
    _previousRoot = eng::Assets::Root();
    eng::Assets::Clear();
    eng::Assets::SetRoot((fs::path(KF_SOURCE_DIR) / "content").string());
    // The process id keeps test processes that run at the same time from sharing, and deleting,
    // one another's data directory.
    _dir = fs::temp_directory_path() / ("kf-fight-scene-" + std::to_string(::getpid()));
    eng::DataDirectory::SetCurrent(_dir);
    engine().AddSystem(&physics);

    setup = eng::Assets::Load<GameSetup>("setup.json");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use setup
    // without checking it.
    ASSERT_NE(setup, nullptr);
    manager = &scene().CreateObject("GameManager").AddComponent<GameManager>();
    manager->_setup = eng::AssetRef<GameSetup>(setup);
    eng::SceneObject& floor = scene().CreateObject("Floor");
    floor.SetLayer(8);
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height at which the
    // characters are spawned.
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<eng::BoxCollider>().SetSize({60, 1, 60});
  }
  void TearDown() override {
    // The scene is torn down first, while the assets it was built from are still loaded.
    EngineTest::TearDown();
    GameManager::ForgetPlayerData();
    eng::Assets::Clear();
    eng::Assets::SetRoot(_previousRoot);
    fs::remove_all(_dir);
  }

  // Yaw is in degrees. The checks are EXPECT because ASSERT returns without a value and so cannot
  // be used in a function that returns a reference.
  Character& Spawn(const std::string& kind, const eng::Vec3& at, float yaw) {
    const eng::Template* t = eng::Assets::LoadTemplate("templates/characters/" + kind + ".json");
    EXPECT_NE(t, nullptr) << kind;
    eng::SceneObject& o = eng::Instantiate(*t, at, eng::Math::Euler(0, yaw, 0));
    Character* c = o.GetComponent<Character>();
    EXPECT_NE(c, nullptr);
    return *c;
  }

  eng::PhysicsSystem physics;
  const GameSetup* setup = nullptr;
  GameManager* manager = nullptr;
  std::string _previousRoot;
  fs::path _dir;
};

// The two stand 1.4 apart along z and are turned 180 degrees from each other, so that they face.
TEST_F(FightScene, TheWardensComboKillsAGoblin) {
  Character& hero = Spawn("warden", {0, 0, 0}, 0);
  Character& goblin = Spawn("goblin", {0, 0, 1.4f}, 180);
  hero.SetTeam(setup->PlayerTeam());
  Frames(2);
  ASSERT_EQ(goblin.Team(), 1);
  const float full = goblin.GetHealth().CurrentHealth();
  ASSERT_GT(full, 0);
  std::vector<std::string> moves;
  hero.OnAttack.Subscribe([&](const Move* move) { moves.push_back(move->_id); });
  int hits = 0;
  // The comparison adds 1 for a hit by the hero and 0 for a hit from any other origin.
  goblin.OnDamage.Subscribe([&](Character* origin, const HitData&) { hits += origin == &hero; });
  // The limit of 600 frames ends the test if the goblin never dies. Pressing attack every fifth
  // frame offers the combo many chances to meet a link window without tying the test to exact clip
  // timings.
  for (int frame = 0; frame < 600 && !goblin.Dead(); ++frame) {
    // The goblin has no controller: it only stands and takes the hits.
    if (frame % 5 == 0) hero.Attack(inputType::AttackA);
    Frames(1);
  }
  EXPECT_TRUE(goblin.Dead()) << hits << " hits landed";
  EXPECT_GE(hits, static_cast<int>(full)) << "unit health: one unit per hit";
  // The sizes are asserted before indexing, since reading past the end of the vector would be
  // undefined.
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves[0], "warden_slash1");
  EXPECT_EQ(moves[1], "warden_slash2") << "the press inside the link window chains";
  ASSERT_GE(moves.size(), 3u);
  EXPECT_EQ(moves[2], "warden_slash3");
  EXPECT_FALSE(hero.Dead());
}

TEST_F(FightScene, ASkeletonsSlashHurtsTheWardenButNotItsOwnSide) {
  Character& hero = Spawn("warden", {0, 0, 1.3f}, 180);
  Character& skeleton = Spawn("skeleton", {0, 0, 0}, 0);
  // The goblin is about 1.17 from the skeleton, nearer than the warden at 1.3, so distance alone
  // does not explain why it goes unhurt.
  Character& friendOfSkeleton = Spawn("goblin", {1.0f, 0, 0.6f}, 0);
  hero.SetTeam(setup->PlayerTeam());
  Frames(2);
  // Health and shield are summed because a shield can absorb a hit and leave health unchanged.
  auto total = [](Character& c) { return c.GetHealth().CurrentHealth() + c.GetHealth().Shield(); };
  const float heroBefore = total(hero);
  const float friendBefore = total(friendOfSkeleton);
  int heroHits = 0, friendHits = 0;
  hero.OnDamage.Subscribe([&](Character* origin, const HitData&) { heroHits += origin == &skeleton; });
  friendOfSkeleton.OnDamage.Subscribe([&](Character*, const HitData&) { ++friendHits; });
  skeleton.Attack(inputType::AttackA);
  // Makes sure the attack really started; otherwise the zero hits on the goblin would prove
  // nothing.
  ASSERT_TRUE(skeleton.MoveExecuting());
  Frames(90);
  EXPECT_EQ(heroHits, 1) << "one hit per record";
  EXPECT_LT(total(hero), heroBefore);
  EXPECT_EQ(friendHits, 0);
  EXPECT_EQ(total(friendOfSkeleton), friendBefore);
}

}  // namespace
}  // namespace Bravik::FightSystem
