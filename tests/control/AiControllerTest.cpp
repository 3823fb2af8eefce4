#include "control/AiController.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "core/Seams.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataDirectory.h"
#include "fight/Character.h"
#include "fight/Health.h"
#include "fight/Move.h"
#include "fight/records/TeamSettings.h"
#include "support/EngineFixture.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"
#include "support/TempDataDir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::DeathTypeReference;
using Bravik::FightSystem::HitData;
using Bravik::FightSystem::inputType;
using Bravik::FightSystem::TeamSettings;
using Bravik::FightSystem::TeamSettingsReference;
using FightMove = Bravik::FightSystem::Move;
using eng::test::StatBlock;

// These are layer numbers, not masks. SetLayer takes them as they are, while the mask fields need
// the bit, so 9 becomes 1 << 9 = 512.
constexpr int kTerrain = 9;
constexpr int kObstacle = 10;
constexpr int kHeroLayer = 16;
constexpr int kEnemyLayer = 17;

// Height is left out, so two bodies standing at different heights still compare by their distance
// on the floor.
float FlatDistance(const eng::Vec3& a, const eng::Vec3& b) { return glm::length(eng::Vec2(a.x - b.x, a.z - b.z)); }

// A lethal hit from nowhere (no origin to take revenge on).
void KillNow(Character& c) {
  // The damage of 1e6 dwarfs the 100 health both kinds are given here.
  HitData hit;
  hit._damage = 1e6f;
  c.Damage(nullptr, hit, DeathTypeReference(0), 0);
  // A failed ASSERT returns from this helper only, and the calling test carries on after it.
  ASSERT_TRUE(c.Dead());
}

// A walled arena with a baked navigation mesh, the hero (team 1, the player's) and enemies of
// team 0 driven by the AI. Enemies know three moves: a short jab, a longer lunge and one the AI
// must never pick.
class AiControllerTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::NavMesh::Clear();
    ASSERT_TRUE(_dir.MakeCurrent());
    manager = &scene().CreateObject("GameManager").AddComponent<GameManager>();
    manager->_setup = eng::AssetRef<GameSetup>(&setup);
    engine().AddSystem(&physics);
    engine().AddSystem(&navigation);
    setup._terrainLayer = 1 << kTerrain;
    setup._obstacleLayer = 1 << kObstacle;
    setup._gravityMultiplier = 1;
    setup._maximumGravity = 20;
    heroes._selfLayer.Set(kHeroLayer);
    heroes._targetsLayer = 1 << kEnemyLayer;
    enemies._selfLayer.Set(kEnemyLayer);
    enemies._targetsLayer = 1 << kHeroLayer;
    setup._teams = {eng::AssetRef<TeamSettings>(&enemies), eng::AssetRef<TeamSettings>(&heroes)};
    setup._playerTeam = TeamSettingsReference(1);

    clip = eng::AnimationClip::Parse(R"({"length": 0.4})", "ai-test-clip");
    auto move = [this](FightMove& m, const char* id, float ideal) {
      m._id = id;
      m._animation = eng::AssetRef<eng::AnimationClip>(clip.get());
      m._idealDistance = ideal;
    };
    move(jab, "jab", 2);
    move(lunge, "lunge", 9);
    move(never, "never", 10000);
    enemyData._attack1 = eng::AssetRef<FightMove>(&jab);
    enemyData._attack2 = eng::AssetRef<FightMove>(&lunge);
    enemyData._attack3 = eng::AssetRef<FightMove>(&never);
    enemyData._stats = StatBlock{.health = 100, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1, .forwardSpeed = 4,
                                 .rotationSpeed = 10, .movementDrag = 1, .groundRecoveryTime = 1, .damage = 1};
    enemyData._defaultTeam = TeamSettingsReference(0);
    enemyData._experience = 7;
    heroData._stats = StatBlock{.health = 100, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1, .forwardSpeed = 4,
                                .rotationSpeed = 10, .movementDrag = 1, .groundRecoveryTime = 1, .damage = 1};
    heroData._defaultTeam = TeamSettingsReference(1);

    ai._thinkRate = 0.5f;
    ai._attackRate = 1;
    ai._attackDistance = 9;
    ai._comboEfficiency = 0;
    ai._revengeChance = 1;

    level = &scene().CreateObject("Level");
    level->AddComponent<eng::NavMeshSurface>();
    Block("Floor", {0, 0, 0}, {30, 1, 30}, kTerrain);
  }

  void TearDown() override {
    EngineTest::TearDown();
    eng::NavMesh::Clear();
    GameManager::ForgetPlayerData();
  }

  // A box under the level, given by its top centre.
  void Block(const char* name, const eng::Vec3& top, const eng::Vec3& size, int layer) {
    eng::SceneObject& o = scene().CreateObject(name, &level->GetTransform());
    o.SetLayer(layer);
    // A box is positioned by its centre, so half the height is taken off. The floor, with its top
    // at 0 and a height of 1, gets its centre at -0.5.
    o.GetTransform().SetPosition(top - eng::Vec3(0, size.y / 2, 0));
    o.AddComponent<eng::BoxCollider>().SetSize(size);
  }
  // The bake requested here is run to its end on the next line, so the mesh exists before an agent
  // is placed on it. Call this after the last Block.
  void Bake() {
    level->GetComponent<eng::NavMeshSurface>()->BuildNavMesh();
    ASSERT_EQ(eng::NavMesh::RunPendingBake(), eng::NavMeshBakeStatus::Success);
  }

  Character& MakeCharacter(const char* name, const eng::Vec3& at, CharacterData& data, bool withAi) {
    Character& character = eng::test::MakeFighter(scene(), data, {.name = name, .at = at});
    eng::SceneObject& o = character.Owner();
    if (withAi) o.AddComponent<AiController>()._defaultAiData = eng::AssetRef<AiControllerData>(&ai);
    o.SetActive(true);
    return character;
  }
  void MakeHero(const eng::Vec3& at) {
    hero = &MakeCharacter("Hero", at, heroData, false);
    manager->SetPlayer(hero, &hero->GetTransform(), nullptr);
    hero->IsPlayer = true;
  }
  AiController& MakeEnemy(const eng::Vec3& at) {
    Character& c = MakeCharacter("Enemy", at, enemyData, true);
    AiController& controller = *c.GetComponent<AiController>();
    c.OnAttack.Subscribe([this, &c](const FightMove* m) {
      attacks.push_back({eng::Time::Elapsed(), m});
      // Moves end by themselves once they run; end them now so timing is the AI's alone.
      c.CancelMove();
    });
    return controller;
  }
  // Runs frames until `done` holds or `seconds` of game time passed; whether it held.
  template <class F>
  bool RunUntil(float seconds, F done) {
    const double end = eng::Time::Elapsed() + seconds;
    while (eng::Time::Elapsed() < end) {
      Frames(1);
      if (done()) return true;
    }
    return false;
  }

  struct Attack {
    double time;
    const FightMove* move;
  };

  eng::test::TempDataDir _dir{"kf-ai"};
  GameManager* manager = nullptr;
  GameSetup setup;
  eng::PhysicsSystem physics;
  eng::NavigationSystem navigation;
  TeamSettings heroes, enemies;
  std::unique_ptr<eng::AnimationClip> clip;
  FightMove jab, lunge, never;
  CharacterData enemyData, heroData;
  AiControllerData ai;
  eng::SceneObject* level = nullptr;
  Character* hero = nullptr;
  // Holds the attacks of all enemies in order of time. Tests that go through several cases within
  // one run clear it between them.
  std::vector<Attack> attacks;
};

TEST_F(AiControllerTest, MovesAreChosenByTheirIdealDistance) {
  Bake();
  MakeHero({0, 0, 5});
  AiController& enemy = MakeEnemy({0, 0, 0});
  Frames(1);
  Character& self = *enemy.GetCharacter();
  // The starting moves keep the order of the attack slots: index 0 is `_attack1`, index 2 is
  // `_attack3`.
  ASSERT_EQ(enemy.StartingMoves()[0], &jab);
  ASSERT_EQ(enemy.StartingMoves()[2], &never);

  struct Case {
    const char* what;
    float d;
    std::vector<const FightMove*> expected;
  };
  // The figures are squared distances. A move fits up to and including its ideal distance, so 2
  // gives both moves and 5 only the lunge, since 2 < 5 <= 9. Past the attack distance of 9 nothing
  // fits. `never` is missing from every row although its 10000 is larger than each distance.
  const Case cases[] = {
      {"close: both usable moves", 1.5f, {&jab, &lunge}},
      {"at the jab's ideal distance (inclusive)", 2, {&jab, &lunge}},
      {"beyond the jab", 5, {&lunge}},
      {"at the attack distance", 9, {&lunge}},
      {"beyond the attack distance", 9.5f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto& got = enemy.IdealMoves(c.d);
    EXPECT_EQ(std::vector<const FightMove*>(got.begin(), got.end()), c.expected);
  }

  // A move on cooldown waits; a shield-only move needs the shield up.
  jab._cooldown = 5;
  // Starting the jab starts its cooldown, and cancelling ends the move but leaves the cooldown
  // running. That takes the jab out without any frames having to pass.
  self.Attack(inputType::AttackA);
  self.CancelMove();
  ASSERT_FALSE(self.MoveIsReady(&jab));
  lunge._shieldOnly = true;
  ASSERT_FALSE(self.GetHealth().HaveShield());
  EXPECT_TRUE(enemy.IdealMoves(1).empty());
  // Only the shield changes between the two queries. The jab is still cooling down, so the lunge
  // alone comes back.
  self.GetHealth().SetShield(5, 5);
  const auto& shielded = enemy.IdealMoves(1);
  EXPECT_EQ(std::vector<const FightMove*>(shielded.begin(), shielded.end()), std::vector<const FightMove*>{&lunge});
}

TEST_F(AiControllerTest, ChasesThePlayerAndAttacksOnceInRangeNeverWithTheFarMove) {
  Bake();
  MakeHero({0, 0, 8});
  // The two start 16 units apart, 256 when squared, far outside the attack distance of 9, so the
  // first decision has to be a chase.
  AiController& enemy = MakeEnemy({0, 0, -8});
  ASSERT_TRUE(RunUntil(1, [&] { return enemy.State() == aiState::Chase; })) << "far from the hero it chases";
  EXPECT_EQ(enemy.Enemy(), hero);
  ASSERT_TRUE(RunUntil(10, [&] { return !attacks.empty(); })) << "it reached the hero and attacked";
  const float reached = FlatDistance(enemy.GetCharacter()->GetTransform().Position(), hero->GetTransform().Position());
  // The AI measures the squared distance less the hero's squared radius, 0.5 * 0.5 = 0.25. An
  // attack at the limit of 9 therefore means centres about 3.04 apart, since 9 + 0.25 = 9.25. The
  // extra 0.01 absorbs rounding.
  EXPECT_LT(reached * reached - 0.25f, 9.01f) << "not before the attack distance";
  // The predicate never holds, so this simply lets six more seconds of fighting happen for the
  // checks below.
  RunUntil(6, [] { return false; });
  for (const Attack& a : attacks) EXPECT_NE(a.move, &never);
  EXPECT_GE(attacks.size(), 3u);
}

TEST_F(AiControllerTest, AttacksAtMostEveryOneToTwoSecondsAndFacesTheTargetBetween) {
  ai._attackRate = 2;
  Bake();
  // The squared distance of 2.25 less 0.25 is exactly 2, inside the attack distance, so no step
  // towards the hero is needed and any movement between attacks would be a mistake.
  MakeHero({0, 0, 1.5f});
  AiController& enemy = MakeEnemy({0, 0, 0});
  enemy.GetCharacter()->FaceAt({0, 0, -10});  // its back to the hero
  bool movedBetween = false;
  RunUntil(12, [&] {
    // Movement counts only once the first attack is recorded.
    if (!attacks.empty() && glm::length(enemy._moveInput) > 0) movedBetween = true;
    return false;
  });
  // Five attacks have four gaps between them. At the longest allowed gap of 2.55 seconds they take
  // 10.2, which fits into the 12 seconds run.
  ASSERT_GE(attacks.size(), 5u);
  for (size_t i = 1; i < attacks.size(); ++i) {
    const double gap = attacks[i].time - attacks[i - 1].time;
    // The wait lies between half the attack rate and the whole of it, here 1 to 2 seconds. The
    // upper limit adds one think rate of 0.5, because a wait that has run out is only noticed at
    // the next decision; the rest is slack for frame steps.
    EXPECT_GE(gap, 1.0 - 0.021) << "attack " << i;
    EXPECT_LE(gap, 2.0 + 0.55) << "attack " << i << ": the rate plus at most one think";
  }
  EXPECT_FALSE(movedBetween) << "it stands between attacks";
  const eng::Vec3 forward = enemy.GetCharacter()->GetTransform().Forward();
  // The hero stands along +z, so a forward z above 0.9 means facing it to within about 26 degrees.
  EXPECT_GT(forward.z, 0.9f) << "it turned to face the hero";
}

TEST_F(AiControllerTest, ACharacterSpawnedWithoutAControllerCanBeGivenOne) {
  Bake();
  MakeHero({0, 0, 6});
  Character& plain = MakeCharacter("Summoned", {0, 0, -6}, enemyData, false);
  Frames(3);  // already started and spawned
  AiController& controller = AiController::Attach(plain, &ai);
  // The second call must hand back the existing controller rather than add another one to the same
  // object.
  EXPECT_EQ(&AiController::Attach(plain, &ai), &controller) << "one controller per character";
  EXPECT_EQ(controller.AiData(), &ai);
  EXPECT_TRUE(RunUntil(1, [&] { return controller.State() == aiState::Chase; }));
  EXPECT_TRUE(controller.InLoop());
}

TEST_F(AiControllerTest, AKindsListPicksTheTuningOfTheCharactersKind) {
  Bake();
  MakeHero({0, 0, 6});
  AiControllerData other;
  // The copy has the same contents but is a different object. It must count as unlisted, which
  // shows that equal values alone do not make a kind match.
  CharacterData unlisted = enemyData;
  AiKinds kinds;
  // The wanted entry comes second, so a lookup that simply took the first one would return `other`
  // and fail.
  kinds._kinds = {{eng::AssetRef<CharacterData>(&heroData), eng::AssetRef<AiControllerData>(&other)},
                  {eng::AssetRef<CharacterData>(&enemyData), eng::AssetRef<AiControllerData>(&ai)}};
  Character& listed = MakeCharacter("Listed", {0, 0, -6}, enemyData, false);
  Character& stranger = MakeCharacter("Stranger", {3, 0, -6}, unlisted, false);
  AiController* controller = AiController::AttachByKind(listed, &kinds);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->AiData(), &ai);
  EXPECT_EQ(AiController::AttachByKind(stranger, &kinds), nullptr) << "no tuning, no controller";
  EXPECT_EQ(stranger.GetComponent<AiController>(), nullptr);
  // The fallback tuning applies to kinds the list does not name. The earlier refusal left no
  // controller behind, so this call starts from a bare character.
  kinds._fallback = eng::AssetRef<AiControllerData>(&other);
  ASSERT_NE(AiController::AttachByKind(stranger, &kinds), nullptr);
  EXPECT_EQ(stranger.GetComponent<AiController>()->AiData(), &other);
}

TEST_F(AiControllerTest, ASpawnTakesOneHealthBarFromTheUiUnlessTurnedOff) {
  Bake();
  MakeHero({0, 0, 6});
  struct CountingBars final : HealthbarFactory {
    explicit CountingBars(eng::Scene& scene) : scene(scene) {}
    eng::Component* CreateHealthbar(Character&) override {
      ++handedOut;
      return bar = &scene.CreateObject("Bar").AddComponent<eng::BoxCollider>();
    }
    eng::Scene& scene;
    int handedOut = 0;
    eng::Component* bar = nullptr;
  } bars(scene());
  HealthbarFactory::SetCurrent(&bars);
  const int& handedOut = bars.handedOut;
  eng::Component*& bar = bars.bar;
  AiController& shown = MakeEnemy({0, 0, 0});
  Frames(2);
  shown.GetCharacter()->Respawn();  // spawned again while its bar is still up
  EXPECT_EQ(handedOut, 1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Owner().Name(), "Enemy") << "named after its character";

  eng::SceneObject& o = scene().CreateObject("Quiet");
  o.SetActive(false);
  o.AddComponent<eng::CapsuleCollider>();
  o.AddComponent<Character>()._data = eng::AssetRef<CharacterData>(&enemyData);
  AiController& quiet = o.AddComponent<AiController>();
  quiet._defaultAiData = eng::AssetRef<AiControllerData>(&ai);
  quiet._displayHealthbar = false;
  o.SetActive(true);
  Frames(2);
  EXPECT_EQ(handedOut, 1);
  HealthbarFactory::SetCurrent(nullptr);
}

TEST_F(AiControllerTest, ThinksOnARandomisedTimerWithinHalfToOneThinkRate) {
  ai._thinkRate = 0.8f;
  Bake();
  MakeHero({0, 0, 12});
  AiController& enemy = MakeEnemy({0, 0, -12});
  std::vector<double> decisions;
  float last = enemy.ThinkTime();
  RunUntil(10, [&] {
    // The think time counts down between decisions and is set anew at each one, so a rise from one
    // frame to the next marks a decision.
    if (enemy.ThinkTime() > last) decisions.push_back(eng::Time::Elapsed());
    last = enemy.ThinkTime();
    return false;
  });
  // Even at the longest gap of 0.8 seconds, ten seconds hold twelve gaps.
  ASSERT_GE(decisions.size(), 10u);
  std::set<int> distinct;
  const double step = eng::Time::FixedDeltaTime();
  for (size_t i = 1; i < decisions.size(); ++i) {
    const double gap = decisions[i] - decisions[i - 1];
    // Half the rate of 0.8 gives 0.4 as the shortest gap. The timer moves in whole steps, hence
    // the allowance of a step or two at both limits.
    EXPECT_GE(gap, 0.4 - step);
    EXPECT_LE(gap, 0.8 + 2 * step);
    // Gaps are sorted into hundredths of a second, so 0.437 lands in 43. A constant timer would
    // fill one or two neighbouring values, so more than two shows real variation.
    distinct.insert(static_cast<int>(gap * 100));
  }
  EXPECT_GT(distinct.size(), 2u) << "the gaps vary";
}

TEST_F(AiControllerTest, FollowsThePathRoundAWall) {
  // A wall across the middle of the arena, between the enemy and the hero.
  Block("Wall", {0, 2, 0}, {14, 2, 1}, kObstacle);
  // The wall covers x from -7 to 7, and the bake has to come after it, or the path would lead
  // straight through.
  Bake();
  MakeHero({0, 0, 6});
  AiController& enemy = MakeEnemy({0, 0, -6});
  float widest = 0;
  const bool reached = RunUntil(15, [&] {
    const eng::Vec3 at = enemy.GetCharacter()->GetTransform().Position();
    // The absolute value accepts a way round either end of the wall.
    widest = std::max(widest, std::abs(at.x));
    return !attacks.empty();
  });
  EXPECT_TRUE(reached) << "stuck at " << enemy.GetCharacter()->GetTransform().Position().x << ", "
                       << enemy.GetCharacter()->GetTransform().Position().z;
  EXPECT_GT(widest, 7.0f) << "it went round an end of the wall";
  // The wall is 1 thick around z = 0, so its far face is at 0.5.
  EXPECT_GT(enemy.GetCharacter()->GetTransform().Position().z, 0.5f) << "it is on the hero's side";
}

TEST_F(AiControllerTest, FallsBackWhenTooCloseToAPointAtTheAttackRadius) {
  // SetUp leaves this flag and the factor below alone, so both survive the repeated calls in the
  // loop.
  ai._fallback = true;
  ai._fallbackFactor = 0.5f;  // d below 4.5
  ai._attackDistance = 9;
  Bake();
  struct Case {
    float distance;  // between the two bodies; the hero's radius squared (0.25) is taken off
    bool fallsBack;
  };
  // The limit is 0.5 * 9 = 4.5, in squared terms. A distance of 2.17 gives 4.709 - 0.25 = 4.459
  // and falls back, while 2.2 gives 4.84 - 0.25 = 4.59 and does not.
  for (const Case c : {Case{2.0f, true}, Case{2.17f, true}, Case{2.2f, false}, Case{2.6f, false}}) {
    SCOPED_TRACE(c.distance);
    // Each case gets a fresh world. The recorded attacks live in the fixture rather than the
    // engine, so they are cleared separately.
    engine().Reset();
    attacks.clear();
    SetUp();
    Bake();
    MakeHero({0, 0, c.distance});
    AiController& enemy = MakeEnemy({0, 0, 0});
    // Stopping at the first state other than Idle makes the checks below see the first decision.
    RunUntil(0.5f, [&] { return enemy.State() != aiState::Idle; });
    // The radius is the square root of the attack distance of 9.
    EXPECT_FLOAT_EQ(enemy.FallbackRadius(), 3);
    if (!c.fallsBack) {
      EXPECT_EQ(enemy.State(), aiState::Attack);
      EXPECT_FALSE(enemy.HaveDestination());
      continue;
    }
    EXPECT_EQ(enemy.State(), aiState::Fallback);
    ASSERT_TRUE(enemy.HaveDestination());
    // The target lies on the circle of that radius around the hero, with some room for where the
    // mesh lets the agent stand.
    EXPECT_NEAR(FlatDistance(enemy.Agent()->Destination(), hero->GetTransform().Position()), 3, 0.25f);
    // The walk ends and it turns to attack again.
    ASSERT_TRUE(RunUntil(4, [&] { return enemy.State() == aiState::Attack; }));
  }
}

TEST_F(AiControllerTest, ANeutralEnemyWaitsUntilAHitWinsTheRevengeRoll) {
  ai._neutral = true;
  Bake();
  MakeHero({0, 0, 1.5f});
  for (float chance : {0.0f, 1.0f}) {
    SCOPED_TRACE(chance);
    ai._revengeChance = chance;
    attacks.clear();
    // The chance doubles as a position: the first enemy stands at x = 0, the second at x = 3.
    AiController& enemy = MakeEnemy({chance * 3, 0, 0});
    Frames(120);
    EXPECT_EQ(enemy.State(), aiState::Idle);
    EXPECT_TRUE(attacks.empty());
    HitData hit;
    // No frame runs between the hit and the checks, so the change of enemy and state has to happen
    // within the Damage call itself.
    enemy.GetCharacter()->Damage(hero, hit, DeathTypeReference(0), 0);
    EXPECT_EQ(enemy.Enemy(), chance > 0 ? hero : nullptr);
    EXPECT_EQ(enemy.State(), chance > 0 ? aiState::Attack : aiState::Idle);
    // Switched off so that it takes no part in the next case.
    enemy.GetCharacter()->Owner().SetActive(false);
  }
  // A hit without an origin (a trap) changes nothing.
  ai._revengeChance = 1;
  AiController& other = MakeEnemy({-3, 0, 0});
  // With a revenge chance of 1 the roll cannot be what holds it back; only the missing origin can.
  other.ReactDamage(nullptr, HitData{});
  EXPECT_EQ(other.State(), aiState::Idle);
}

TEST_F(AiControllerTest, AnAllyFollowsItsLeaderAndTakesOnEnemiesNearIt) {
  ai._followRate = 0.5f;
  ai._detectionRate = 0.5f;
  ai._detectionRange = 6;
  Bake();
  MakeHero({0, 0, 0});
  AiController& ally = MakeEnemy({2, 0, 0});
  Character& self = *ally.GetCharacter();
  // The data puts it on team 0. A leader and the hero's team turn it into an ally, and team 0
  // becomes its opponent.
  self.SetLeader(hero);
  self.SetTeam(1);
  Frames(2);
  EXPECT_EQ(ally.State(), aiState::Idle) << "an ally does not go for the player";
  EXPECT_EQ(ally.Enemy(), nullptr);

  // The jump takes the leader about 14 units from the origin, so being within 3 of it again
  // requires walking.
  hero->TeleportBody({10, 0, 10});
  ASSERT_TRUE(RunUntil(8, [&] {
    return FlatDistance(self.GetTransform().Position(), hero->GetTransform().Position()) < 3;
  })) << "it walked back to its leader";

  // An enemy comes near the leader (still out of reach of the ally itself is fine).
  AiController& foe = MakeEnemy({10, 0, 5});
  foe.SetAiData(nullptr);  // a dummy: it does nothing
  ASSERT_TRUE(RunUntil(2, [&] { return ally.Enemy() == foe.GetCharacter(); }));
  EXPECT_TRUE(RunUntil(2, [&] { return ally.State() != aiState::Idle; }));
  // The foe is dead but its object still exists, so the ally has to notice the death itself.
  KillNow(*foe.GetCharacter());
  EXPECT_TRUE(RunUntil(2, [&] { return ally.Enemy() == nullptr && ally.State() == aiState::Idle; }))
      << "a dead enemy is forgotten";
}

TEST_F(AiControllerTest, AnAllyIsPlacedInFrontOfItsLeaderEnteringARoom) {
  Bake();
  MakeHero({0, 0, 0});
  hero->FaceAt({10, 0, 0});  // looking along +x
  AiController& ally = MakeEnemy({-8, 0, -8});
  ally.GetCharacter()->SetLeader(hero);
  Frames(1);
  manager->OnEnterRoom("Hall", LevelGeneration::RoomType::normal);
  const eng::Vec3 at = ally.GetCharacter()->GetTransform().Position();
  EXPECT_NEAR(at.x, 2.5f, 1.01f);
  EXPECT_NEAR(at.z, 0, 1.01f);

  // Without a living leader nobody moves.
  KillNow(*hero);
  manager->OnEnterRoom("Crypt", LevelGeneration::RoomType::normal);
  EXPECT_EQ(ally.GetCharacter()->GetTransform().Position(), at);
}

TEST_F(AiControllerTest, KillsOfOtherTeamsGrantTheKindsExperienceAndTheLoopFollowsLife) {
  Bake();
  MakeHero({0, 0, 8});
  ASSERT_NE(GameManager::PlayerData(), nullptr);
  struct Case {
    int team;
    int gain;
  };
  // Team 0 opposes the player and is worth the `_experience` of 7; team 1 is the player's own and
  // is worth nothing.
  for (const Case c : {Case{0, 7}, Case{1, 0}}) {
    SCOPED_TRACE(c.team);
    AiController& enemy = MakeEnemy({static_cast<float>(c.team) * 3, 0, 0});
    enemy.GetCharacter()->SetTeam(c.team);
    Frames(1);
    ASSERT_TRUE(enemy.InLoop());
    // The player data lives on from one case to the next, so the gain is measured as a difference.
    const int before = GameManager::PlayerData()->Experience();
    KillNow(*enemy.GetCharacter());
    EXPECT_EQ(GameManager::PlayerData()->Experience() - before, c.gain);
    EXPECT_FALSE(enemy.InLoop());
    EXPECT_EQ(enemy.Enemy(), nullptr);
    EXPECT_FALSE(enemy.Agent()->Enabled());
    // Death took the enemy out of the loop and disabled its agent; Respawn must bring it back into
    // the loop at once, without a frame in between.
    enemy.GetCharacter()->Respawn();
    EXPECT_TRUE(enemy.InLoop()) << "it thinks again once respawned";
    // Switched off and on again (a pool, a wave) without a respawn.
    enemy.Owner().SetActive(false);
    EXPECT_FALSE(enemy.InLoop());
    enemy.Owner().SetActive(true);
    EXPECT_TRUE(enemy.InLoop());
  }
}

}  // namespace
