/*
 * Plays projectiles, beams, spell indicators, particles and hit effects on characters in a small
 * test scene and checks where they are, what they hurt and what they leave behind. Where a move is
 * played, the test puts its shots or beams on a Move, Caster makes a character whose first attack
 * is that move, and Step advances it by 0.02 s at a time, so expected values follow from counting
 * steps. The first step fires, and flight or growth begins with the second. Projectile instances
 * come from one shared pool, so the tests compare its counts before and after instead of expecting
 * fixed numbers.
 */
#include "ArenaFixture.h"

#include "audio/AudioManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/assets/Asset.h"
#include "engine/assets/References.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpellIndicator.h"
#include "fight/BeamInstance.h"
#include "fight/ProjectileInstance.h"
#include "fight/ProjectilePool.h"
#include "fight/records/DamageTypes.h"
#include "support/TempContent.h"

#include <cmath>

namespace Bravik::FightSystem::test {
namespace {

// A caster at the origin facing +z whose first attack fires what a test puts on `move`.
class ProjectileTest : public ArenaTest {
 protected:
  // The files must be written before LoadTemplate asks for them. Each template carries just a
  // name, because a name is what Spawned counts by.
  void SetUp() override {
    ArenaTest::SetUp();
    content.Write("fx/bolt.json", R"({"name": "Bolt"})");
    content.Write("fx/puff.json", R"({"name": "Puff"})");
    content.Write("fx/beam_body.json", R"({"name": "BeamBody"})");
    bolt = eng::Assets::LoadTemplate("fx/bolt.json");
    puff = eng::Assets::LoadTemplate("fx/puff.json");
    beamBody = eng::Assets::LoadTemplate("fx/beam_body.json");
  }

  // With the defaults a shot covers 10 * 0.02 = 0.2 per step and lives for 50 steps. It leaves 0.6
  // ahead of the caster, so n steps of flight from the origin along +z put it at z = 0.6 + 0.2n. A
  // collision costs one health, so a shot with health 1 ends at its first.
  ProjectileFrameData Shot(HitData::castType cast, float speed = 10, float lifeTime = 1, int health = 1) {
    ProjectileFrameData shot;
    shot._offset = {0, 1, 0.6f};
    shot._projectile._speed = speed;
    shot._projectile._lifeTime = lifeTime;
    shot._projectile._health = health;
    shot._projectile._prefab = eng::TemplateRef(bolt);
    shot._projectile._destroyEffect = eng::TemplateRef(puff);
    shot._hitFrames._hitData._castType = cast;
    shot._hitFrames._hitData._radius = 0.3f;
    shot._hitFrames._hitData._damage = 10;
    shot._hitFrames._hitsFrequency = 0;
    return shot;
  }

  // The kind is passed by address, so it lives in the fixture and not on this function's stack.
  // Each call overwrites it, which is why a test that loops destroys its caster before asking for
  // another. The attack is only requested here: the caller has to Step once before it looks for a
  // projectile or beam.
  Character& Caster(const Move& move) {
    casterKind = data;
    casterKind._attack1 = eng::AssetRef<Move>(&move);
    Character& c = Make({0, 0, 0}, 0, &casterKind, "Caster");
    c.Attack(inputType::AttackA);
    return c;
  }

  // Only active root objects of the active scene count, so a visual that was released and switched
  // off drops out of the number even if the object still exists.
  static int Spawned(const std::string& name) {
    int n = 0;
    for (eng::Transform* t : eng::Engine::Instance().ActiveScene().Roots())
      if (t->Owner().Name() == name && t->Owner().ActiveInHierarchy()) ++n;
    return n;
  }

  eng::test::TempContent content;
  const eng::Template* bolt = nullptr;
  const eng::Template* puff = nullptr;
  const eng::Template* beamBody = nullptr;
  CharacterData casterKind;
};

TEST_F(ProjectileTest, FliesHitsOnceAndEndsWithItsEffect) {
  for (HitData::castType cast : {HitData::castType::Sphere, HitData::castType::Ray}) {
    SCOPED_TRACE(static_cast<int>(cast));
    Move& move = NewMove("shot", 2);
    move._projectiles = {Shot(cast)};
    Character& target = Make({0, 0, 4}, 1, nullptr, "Target");
    // The count is taken afresh in each pass, since an effect left by the earlier pass may still
    // be in the scene.
    const int puffs = Spawned("Puff");
    Character& c = Caster(move);
    Step(c);
    ASSERT_EQ(c.Projectiles().size(), 1u);
    ProjectileInstance* p = c.Projectiles()[0];
    EXPECT_NEAR(p->Position().z, 0.6f, 1e-4f) << "fired from the local offset";
    Step(c);
    EXPECT_NEAR(p->Position().z, 0.6f + 0.2f, 1e-4f) << "projectiles fly before the move fires more";
    c.ManagedUpdate();
    EXPECT_EQ(p->Visual()->Position(), p->Position()) << "the visual follows each frame";
    EXPECT_EQ(Spawned("Bolt"), 1);
    // The target's near side is at z = 4 - 0.5 = 3.5, about 15 steps of flight away. The 26 steps
    // flown by now last 0.52 s, well inside the 1 s lifetime, so an empty list can only mean a
    // collision.
    Step(c, 25);
    EXPECT_EQ(HealthOf(target), 90);
    EXPECT_TRUE(c.Projectiles().empty()) << "its one collision used it up";
    EXPECT_EQ(Spawned("Bolt"), 0);
    EXPECT_EQ(Spawned("Puff"), puffs + 1) << "the destroy effect is spawned where it ended";
    // These steps bring the total to 87, or 1.74 s, which is still inside the 2 s move. A second
    // shot would have to come from the same execution.
    Step(c, 60);
    EXPECT_EQ(HealthOf(target), 90) << "fired once per execution";
    // Both characters must be gone before the next pass, or its shot would meet the old target as
    // well. The frame after the requests lets the destruction happen.
    eng::Destroy(c.Owner());
    eng::Destroy(target.Owner());
    Frames(1);
  }
}

TEST_F(ProjectileTest, LifetimeEndsAMissAndThePoolReusesTheInstance) {
  ProjectilePool& pool = ProjectilePool::ProjectilesPool();
  Move& move = NewMove("miss", 3);
  move._projectiles = {Shot(HitData::castType::Sphere, 10, 0.5f)};
  Character& c = Caster(move);
  Step(c);
  ASSERT_EQ(c.Projectiles().size(), 1u);
  ProjectileInstance* first = c.Projectiles()[0];
  const size_t created = pool.Created();
  // The firing step does not age the shot, so 24 more steps make 0.48 s and the 25th reaches 0.5
  // s.
  Step(c, 24);
  EXPECT_EQ(c.Projectiles().size(), 1u) << "still flying at 0.48 s";
  Step(c);
  EXPECT_TRUE(c.Projectiles().empty());
  // The instance is read after its flight ended, which works because the pool keeps it. The step
  // that ends the flight does not move it: it stays at 0.6 + 4.8 = 5.4.
  EXPECT_NEAR(first->Position().z, 0.6f + 10 * 0.48f, 1e-3f);

  // The move lasts 3 s and only about 0.5 s have passed, so it is cancelled to let the same attack
  // start again.
  c.CancelMove();
  const size_t waiting = pool.Waiting();
  c.Attack(inputType::AttackA);
  Step(c);
  ASSERT_EQ(c.Projectiles().size(), 1u);
  EXPECT_EQ(pool.Created(), created) << "no new instance while one waits";
  EXPECT_EQ(pool.Waiting(), waiting - 1);
  // The reused instance had run its lifetime down, so the full 0.5 s shows that firing resets it.
  EXPECT_EQ(c.Projectiles()[0]->Lifetime(), 0.5f) << "set up afresh";
}

// A target that refuses the hit (invincible): a ray still collides with it, a sphere does not.
TEST_F(ProjectileTest, ARefusedHitCostsOnlyARayProjectileHealth) {
  CharacterData guarded = data;
  guarded._invincibilityTime = 10;
  struct Case {
    HitData::castType cast;
    int health;
  } cases[] = {{HitData::castType::Ray, 1}, {HitData::castType::Sphere, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.cast));
    Character& target = Make({0, 0, 1.4f}, 1, &guarded, "Target");
    // A hit without damage is enough to start the invincibility, and it leaves health at 100 for
    // the check below.
    target.Damage(nullptr, HitData{}, {}, 0);
    ASSERT_TRUE(target.Invincibility());
    Move& move = NewMove("pierce", 2);
    move._projectiles = {Shot(k.cast, 10, 1, 2)};
    Character& c = Caster(move);
    // One step fires and five fly, from z = 0.6 to 1.6, past the body's centre at 1.4. Starting
    // with health 2 keeps the ray projectile alive after its one collision, so the cost can be
    // read: 2 - 1 = 1.
    Step(c, 6);  // through the whole body
    ASSERT_EQ(c.Projectiles().size(), 1u);
    EXPECT_EQ(c.Projectiles()[0]->Health(), k.health);
    EXPECT_EQ(HealthOf(target), 100);
    eng::Destroy(c.Owner());
    eng::Destroy(target.Owner());
    Frames(1);
  }
}

TEST_F(ProjectileTest, ObstaclesStopProjectilesThatHitThem) {
  // The wall is 0.2 thick, so its near face is at z = 2.9.
  Box("Wall", kObstacle, {0, 1, 3}, {4, 4, 0.2f});
  for (bool hitObstacles : {true, false}) {
    SCOPED_TRACE(hitObstacles);
    Move& move = NewMove("wall", 2);
    ProjectileFrameData shot = Shot(HitData::castType::Ray);
    shot._projectile._hitObstacles = hitObstacles;
    move._projectiles = {shot};
    Character& c = Caster(move);
    // Nineteen steps of flight reach z = 0.6 + 3.8 = 4.4, beyond the wall, after only 0.38 s. A
    // shot that ignores obstacles is therefore still flying, and one that is gone was stopped by
    // the wall and not by its lifetime.
    Step(c, 20);
    EXPECT_EQ(c.Projectiles().empty(), hitObstacles);
    eng::Destroy(c.Owner());
    Frames(1);
  }
}

TEST_F(ProjectileTest, AimsAtATargetInFrontOrSpawnsOnIt) {
  Character& target = Make({2, 0, 6}, 1, nullptr, "Target");
  Move& move = NewMove("aim", 2);
  ProjectileFrameData look = Shot(HitData::castType::Sphere);
  look._lookAtTarget = true;
  ProjectileFrameData drop = Shot(HitData::castType::Sphere);
  drop._spawnAtTarget = true;
  drop._offset = {0, 3, 0};
  // Both are fired in the same step and listed in this order, which the indexes below rely on.
  move._projectiles = {look, drop};
  Character& c = Caster(move);
  Step(c);
  ASSERT_EQ(c.Projectiles().size(), 2u);
  const ProjectileInstance& aimed = *c.Projectiles()[0];
  // The aim runs from the point of firing, not from the caster's feet, to the target's body
  // centre, so it also tilts up or down.
  const eng::Vec3 expected = glm::normalize(target.BodyCenter()->Position() - eng::Vec3(0, 1, 0.6f));
  EXPECT_NEAR(glm::dot(aimed.Direction(), expected), 1, 1e-4f);
  // For a shot spawned on its target the offset counts from the target: (2, 0, 6) + (0, 3, 0) =
  // (2, 3, 6).
  EXPECT_NEAR(c.Projectiles()[1]->Position().x, 2, 1e-4f);
  EXPECT_NEAR(c.Projectiles()[1]->Position().y, 3, 0.01f);
  EXPECT_NEAR(c.Projectiles()[1]->Position().z, 6, 1e-4f);
}

TEST_F(ProjectileTest, OwnersTakeTheirProjectilesAlongWhenTheyGo) {
  Move& move = NewMove("shot", 2);
  move._projectiles = {Shot(HitData::castType::Sphere)};
  Character& c = Caster(move);
  Step(c);
  ASSERT_EQ(c.Projectiles().size(), 1u);
  const size_t waiting = ProjectilePool::ProjectilesPool().Waiting();
  // Deactivating the owner has to empty the list and refill the pool at once, as no step or frame
  // runs before the checks.
  c.Owner().SetActive(false);
  EXPECT_TRUE(c.Projectiles().empty());
  EXPECT_EQ(ProjectilePool::ProjectilesPool().Waiting(), waiting + 1);
  EXPECT_EQ(Spawned("Bolt"), 0);
  EXPECT_EQ(Spawned("Puff"), 0) << "no destroy effect for a discarded flight";
}

TEST_F(ProjectileTest, AFlightsLoopStopsWithItAndOutlivesNoSource) {
  // A background loop is keyed to whatever carries the flight: its visual, or the caster when it
  // has none. The audio manager outlives both, as it outlives scenes.
  eng::Audio::Instance().Reset();
  eng::AudioSystem audio{true};
  engine().AddSystem(&audio);
  AudioManager& sounds = scene().CreateObject("Audio").AddComponent<AudioManager>();
  Frames(1);
  // Five seconds of mono sound, as long as the flight's lifetime, so the sound cannot run out by
  // itself during the few steps of a pass.
  auto hum = eng::AudioClip::FromSamples(std::vector<int16_t>(44100 * 5, 1000), 1, 44100, "hum");
  // The four rows cross both carriers of the sound with both ways for a flight to go: discarded
  // with its deactivated caster, or torn down by destroying the objects.
  struct Case { bool withVisual, destroyed; } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "visual " << k.withVisual << " destroyed " << k.destroyed);
    Move& move = NewMove("shot", 2);
    move._projectiles = {Shot(HitData::castType::Sphere, 10, 5)};
    ProjectileData& flight = move._projectiles[0]._projectile;
    if (!k.withVisual) flight._prefab = {};
    flight._spawnAudio._clip = eng::AssetRef<eng::AudioClip>(hum.get());
    flight._spawnAudio._channel = AudioChannelKind::Background;
    Character& c = Caster(move);
    Step(c);
    ASSERT_EQ(c.Projectiles().size(), 1u);
    // This also proves that the pass before gave the source back, since every pass expects its
    // sound on source 0.
    ASSERT_TRUE(sounds.BackgroundChannel().Source(0).IsPlaying());
    if (k.destroyed) {
      // A scene change destroys the visual and the caster in no set order.
      if (eng::Transform* visual = c.Projectiles()[0]->Visual()) eng::Engine::Instance().DestroyImmediate(visual->Owner());
      eng::Engine::Instance().DestroyImmediate(c.Owner());
    } else {
      c.Owner().SetActive(false);  // the caster leaves play: its flights are discarded
    }
    // The manager gets one frame to notice that the carrier is gone before its source and its slot
    // are checked.
    Frames(1);
    EXPECT_FALSE(sounds.BackgroundChannel().Source(0).IsPlaying());
    EXPECT_EQ(sounds.ClosestBackgrounds()[0], nullptr);
  }
  // The system is a local variable, so the engine must let go of it before the test returns.
  engine().RemoveSystem(&audio);
  eng::Audio::Instance().Reset();
}

class BeamTest : public ProjectileTest {
 protected:
  // The beam exists from the start of the move until `end` seconds. A `_hitsPerTarget` of 0 sets
  // no limit, so one target can be hurt again every 0.25 s, for 5 each time.
  Move& BeamMove(float end) {
    Move& move = NewMove("beam", 2);
    BeamFrameData beam;
    beam._start = 0;
    beam._end = end;
    beam._offset = {0, 1, 0.6f};
    beam._beam._speed = 10;
    beam._beam._body = eng::TemplateRef(beamBody);
    beam._hitFrames._hitData._castType = HitData::castType::Ray;
    beam._hitFrames._hitData._damage = 5;
    beam._hitFrames._hitsPerTarget = 0;
    beam._hitFrames._hitsFrequency = 0.25f;
    move._beams = {beam};
    return move;
  }
};

TEST_F(BeamTest, GrowsBySpeedUntilItsRangeEnds) {
  Character& c = Caster(BeamMove(0.5f));
  Step(c);
  ASSERT_EQ(c.Beams().size(), 1u);
  Step(c, 4);
  EXPECT_NEAR(c.Beams()[0]->Length(), 10 * 0.02f * 4, 1e-3f) << "it grows from the step after it was made";
  // The body is stretched to the beam's length in the frame update, not in the fixed step, so the
  // scale is only current after this call.
  c.ManagedUpdate();
  EXPECT_NEAR(c.Beams()[0]->Body()->LocalScale().z, c.Beams()[0]->Length(), 1e-5f);
  EXPECT_EQ(Spawned("BeamBody"), 1);
  // This makes 30 steps or 0.6 s, past the end at 0.5 s.
  Step(c, 25);
  EXPECT_TRUE(c.Beams().empty()) << "out of its range";
  EXPECT_EQ(Spawned("BeamBody"), 0);
}

TEST_F(BeamTest, StopsAtTheFirstObstacleAndHurtsTargetsByFrequency) {
  Box("Wall", kObstacle, {0, 1, 3.1f}, {4, 4, 0.2f});
  Character& target = Make({0, 0, 2}, 1, nullptr, "Target");
  Character& c = Caster(BeamMove(1.5f));
  // Twenty steps end at 0.4 s. After the hit at 0.04 s the next is due at 0.29 s, which falls
  // between steps and so lands at 0.3 s. A third cannot come before 0.54 s, which leaves two hits
  // of 5.
  Step(c, 20);
  ASSERT_EQ(c.Beams().size(), 1u);
  EXPECT_NEAR(c.Beams()[0]->Length(), 2 - 0.5f - 0.6f, 0.01f) << "held at the target's capsule between hits";
  const float hurt = 100 - HealthOf(target);
  EXPECT_EQ(hurt, 10) << "every 0.25 s: at 0.04 and 0.3 s";
  target.TeleportBody({8, 0, 2});
  Step(target);
  // From 0.9 the beam needs 8 steps of 0.2 to reach the wall's face at z = 3.0, where its length
  // is 2.4. All steps up to the end of the test add up to 1.2 s, so the beam is still within its
  // 1.5 s range.
  Step(c, 30);
  EXPECT_NEAR(c.Beams()[0]->Length(), 3.0f - 0.6f, 0.05f) << "the target gone, it stops at the wall and stays";
  Step(c, 10);
  EXPECT_NEAR(c.Beams()[0]->Length(), 3.0f - 0.6f, 0.05f);
}

// What a move shows along its time-line, and what a landed hit looks like.
class MoveEffectsTest : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    // The component type must be registered before the ring template that names it is loaded.
    eng::RegisterRenderTypes();
    content.Write("fx/ring.json", R"({"name": "Ring", "components": [{"type": "SpellIndicator"}]})");
    content.Write("fx/spark.json", R"({"name": "Spark"})");
    content.Write("fx/guard.json", R"({"name": "Guard"})");
  }
  void TearDown() override {
    // The event is static and a test's handler refers to local variables of that test, so it must
    // not stay subscribed.
    GameManager::OnScreenShake.Clear();
    ProjectileTest::TearDown();
  }
  static eng::Transform* Find(const std::string& name) {
    for (eng::Transform* t : eng::Engine::Instance().ActiveScene().Roots())
      if (t->Owner().Name() == name && t->Owner().ActiveInHierarchy()) return t;
    return nullptr;
  }
};

TEST_F(MoveEffectsTest, IndicatorFillsOverItsRangeAndParticlesSpawnAtTheirOffset) {
  Move& move = NewMove("slam", 1);
  move._spellIndicator._haveIndicator = true;
  move._spellIndicator._indicator = eng::TemplateRef(eng::Assets::LoadTemplate("fx/ring.json"));
  move._spellIndicator._start = 0.2f;
  move._spellIndicator._end = 0.6f;
  ParticleFrameData dust;
  dust._castTime = 0.1f;
  dust._particles = eng::TemplateRef(puff);
  dust._offset = {0, 0, 2};
  move._particles = {dust};
  Character& c = Caster(move);
  c.TeleportBody({1, 0, 1});
  Step(c);
  // The search has to include inactive objects, because the ring already exists but is hidden.
  eng::SpellIndicator* ring = eng::Engine::Instance().FindObjectOfType<eng::SpellIndicator>(true);
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->Owner().ActiveSelf()) << "hidden before its range";
  Step(c, 10);  // t = 0.22
  EXPECT_TRUE(ring->Owner().ActiveSelf());
  eng::Transform* spawned = Find("Puff");
  ASSERT_NE(spawned, nullptr);
  EXPECT_NEAR(spawned->Position().z, 3, 1e-3f) << "the owner's local offset";
  Step(c, 9);  // t = 0.4
  // Twenty steps are 0.4 s, and (0.4 - 0.2) / (0.6 - 0.2) = 0.5. One step is worth 0.05, so the
  // tolerance would not hide being a step off.
  EXPECT_NEAR(ring->Progress(), 0.5f, 0.03f);
  Step(c, 15);  // past the end: full
  EXPECT_EQ(ring->Progress(), 1);
  Step(c, 20);
  EXPECT_FALSE(ring->Owner().ActiveInHierarchy()) << "released when the move ends";
}

TEST_F(MoveEffectsTest, LandedHitsShowTheDamageTypesEffectAndShakeTheCamera) {
  DamageTypes slash;
  slash._hitEffect = eng::TemplateRef(eng::Assets::LoadTemplate("fx/spark.json"));
  slash._shieldEffect = eng::TemplateRef(eng::Assets::LoadTemplate("fx/guard.json"));
  slash._cameraShakeIntensity = 0.4f;
  slash._cameraShakeDecay = 0.1f;
  DamageTypes quiet;
  quiet._hitEffect = slash._hitEffect;
  // A hit picks its damage type by its index in this list: 0 is slash, 1 is quiet, which shares
  // the spark but has no camera shake set.
  _setup._damageTypes = {eng::AssetRef<DamageTypes>(&slash), eng::AssetRef<DamageTypes>(&quiet)};
  std::vector<std::pair<float, float>> shakes;
  GameManager::OnScreenShake.Subscribe([&](float intensity, float decay) { shakes.emplace_back(intensity, decay); });
  CharacterData blocker = data;
  blocker._stats._shield = 50;
  blocker._shieldType = CharacterData::shieldType::Block;

  struct Case {
    const CharacterData* kind;
    int type;
    const char* effect;
    // The count runs on over all the cases: the third hit is quiet, so it stays at 2.
    size_t shakes;
  } cases[] = {{&data, 0, "Spark", 1}, {&blocker, 0, "Guard", 2}, {&data, 1, "Spark", 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.effect);
    Character& target = Make({3, 0, 0}, 1, k.kind, "Target");
    Character& origin = Make({0, 0, 0}, 0, nullptr, "Origin");
    HitFrameData window = Window(0, 1);
    window._hitData._damageType._damageTypeIndex = k.type;
    window._hitData._forces = {1, 0};
    HitRecords records;
    ASSERT_TRUE(window.DamageTarget(&origin, records, target, {}, 0, nullptr));
    eng::Transform* effect = Find(k.effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->Position().y, target.BodyCenter()->Position().y, 1e-4f) << "at the body centre";
    EXPECT_NEAR(effect->Forward().x, 1, 1e-4f) << "facing the push";
    EXPECT_EQ(shakes.size(), k.shakes);
    // The first and third cases both look for "Spark", so a leftover effect could be found in
    // place of the new one.
    _manager->Despaw(effect);
    eng::Destroy(target.Owner());
    eng::Destroy(origin.Owner());
    Frames(1);
  }
  EXPECT_EQ(shakes[0], std::make_pair(0.4f, 0.1f));
}

}  // namespace
}  // namespace Bravik::FightSystem::test
