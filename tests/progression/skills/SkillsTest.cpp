/*
 * Follows skills from being added to a fight character until they end, then checks the catalogue
 * and the shipped skill files. AddSkill makes a private running copy of the skill asset, and its
 * effect shows in stats, events, spawned objects or projectiles while Run moves the hero's time
 * forward. The end of a life time, RemoveSkill or ClearSkills must undo what the skill did. Tests
 * that need a skill's inner state fetch the running copy through Instance, because the asset
 * itself stays untouched. The skill assets are mostly locals, so objects that still refer to them
 * have to go first.
 */
#include "SkillsTestSupport.h"

#include "audio/AudioTypes.h"
#include "core/CoreTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "fight/FightTypes.h"
#include "progression/skills/SkillsTypes.h"

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "fight/Move.h"
#include "fight/ProjectileInstance.h"
#include "progression/LevelProgressAdditive.h"
#include "progression/skills/ExperienceKillRewardSkill.h"
#include "progression/skills/ExplosionInvulnerabilitySkill.h"
#include "progression/skills/HealKillRewardSkill.h"
#include "progression/skills/LevelUpRestore.h"
#include "progression/skills/MoveProjectilesSkill.h"
#include "progression/skills/MoveSkill.h"
#include "progression/skills/OrbSkill.h"
#include "progression/skills/ResurrectionSkill.h"
#include "progression/skills/ShieldRecoverSkill.h"
#include "progression/skills/StatsBoostSkill.h"
#include "progression/skills/StrikeSkill.h"
#include "support/TempContent.h"

#include <functional>
#include <memory>

namespace skills_test {
namespace {

// --- the skill list --------------------------------------------------------------------------------

TEST_F(SkillsTest, SameSkillTwiceKeepsOneAndALifeTimeEndsIt) {
  Character& hero = Hero();
  StatsBoostSkill boost;
  boost._stats._health = 50;
  CharacterSkills& skills = CharacterSkills::Of(hero);

  // The second add neither stacks nor replaces the first. Maximum health is 150 and not 200, and
  // the 3 second limit still holds below although the second call passed 0, which means no limit.
  skills.AddSkill(boost, 3);
  skills.AddSkill(boost, 0);
  ASSERT_EQ(skills.Skills().size(), 1u);
  EXPECT_EQ(hero.GetHealth().MaxHealth(), 150) << "one boost only";
  EXPECT_NE(skills.Skills()[0]->Instance(), &boost) << "the running skill is a private copy";

  Run(hero, 2.9f);
  // HaveSkill and RemoveSkill are asked with the original asset, although the list runs a copy.
  // The list therefore has to remember which asset each copy came from.
  EXPECT_TRUE(skills.HaveSkill(boost));
  Run(hero, 0.1f);
  EXPECT_FALSE(skills.HaveSkill(boost)) << "gone after three seconds";
  EXPECT_EQ(hero.GetHealth().MaxHealth(), 100) << "and deactivated on the way out";

  skills.AddSkill(boost, 0);
  Run(hero, 10);
  EXPECT_TRUE(skills.HaveSkill(boost)) << "no life time: stays";
  // The result tells whether there was something to remove: true the first time, false once the
  // skill has gone.
  EXPECT_TRUE(skills.RemoveSkill(boost));
  EXPECT_FALSE(skills.RemoveSkill(boost));
  EXPECT_EQ(hero.GetHealth().MaxHealth(), 100);
}

TEST_F(SkillsTest, GivingThroughTheCatalogueRecordReachesTheCharacter) {
  Character& hero = Hero();
  ShieldRecoverSkill skill;
  // The gift goes through the base type and a plain scene object, as for a caller that knows just
  // the catalogue record. Giving it twice must leave one skill and a multiplier of 1.5, with no
  // second helping on top.
  const SkillBase& record = skill;
  record.GiveTo(hero.Owner(), 0);
  record.GiveTo(hero.Owner(), 0);
  EXPECT_EQ(CharacterSkills::Of(hero).Skills().size(), 1u);
  EXPECT_FLOAT_EQ(hero.GetHealth().ShieldRecoverMultiplier, 1.5f);

  // A prop has no Character, so GiveTo must do nothing, not even add an empty skill list to the
  // object.
  eng::SceneObject& prop = scene().CreateObject("Prop");
  record.GiveTo(prop, 0);
  EXPECT_EQ(prop.GetComponent<CharacterSkills>(), nullptr) << "no fight character, no skills";
}

// --- unlocking from the catalogue ---------------------------------------------------------------------

TEST_F(SkillsTest, UnlockNeedsAPointAndGivesPassiveSkillsToTheHero) {
  Character& hero = Hero();
  // The unlocked passive skill has to find the hero, so he is registered with the manager before
  // the first unlock.
  manager->SetPlayer(&hero, &hero.GetTransform(), nullptr);
  StatsBoostSkill vigor;
  vigor._stats._health = 25;
  MoveSkill uppercut;
  GameDatabase database;
  database._skills = {eng::AssetRef<SkillBase>(&vigor), eng::AssetRef<SkillBase>(&uppercut)};
  setup._database = eng::AssetRef<GameDatabase>(&database);
  PlayerStats& player = *GameManager::PlayerData();
  // Builds one state for each catalogue entry, hence the two expected. The catalogue must already
  // be in the setup at this point.
  player.GenerateSkills();
  ASSERT_EQ(player.SkillStates().size(), 2u);

  player.UnlockSkill(0);
  EXPECT_FALSE(player.SkillIsUnlocked(0)) << "no skill point, no unlock";
  EXPECT_EQ(hero.GetHealth().MaxHealth(), 100);

  // A single point is enough for both unlocks, since UnlockSkill merely checks that there is one.
  // The passive skill lifts maximum health from 100 to 125 right away.
  player.SetSkillPoints(1);
  player.UnlockSkill(0);
  player.UnlockSkill(1);
  EXPECT_TRUE(player.SkillIsUnlocked(0));
  EXPECT_EQ(player.SkillPoints(), 1) << "unlocking needs a point but does not spend it";
  EXPECT_EQ(hero.GetHealth().MaxHealth(), 125) << "a passive skill reaches the hero at once";
  EXPECT_FALSE(CharacterSkills::Of(hero).HaveSkill(uppercut)) << "an active skill waits for the skills screen";

  // OwnSkill is the call that spends: it takes the points from 1 to 0. The second skill is then
  // refused even though it was unlocked earlier.
  EXPECT_TRUE(player.OwnSkill(0));
  EXPECT_EQ(player.SkillPoints(), 0);
  EXPECT_FALSE(player.OwnSkill(1)) << "no point left to buy the second";
  player.UnlockSkill(0);
  EXPECT_EQ(CharacterSkills::Of(hero).Skills().size(), 1u);
}

// --- effect numbers on one hero ----------------------------------------------------------------------

TEST_F(SkillsTest, EffectNumbers) {
  // One row holds a skill factory, the damage dealt beforehand, an action, and the expected
  // maximum health, health and shield multiplier. The factory lets each row build its own skill
  // inside the loop.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Skill>()> make;
    float damageFirst;  // the hero is hurt by this much before the skill acts
    std::function<void(Character& hero, Character& victim)> act;
    float maxHealth, health, shieldMultiplier;
  };
  auto statsBoost = [](bool heal) {
    // Captures by value, because the returned factory is called long after this helper's parameter
    // has gone. The heal helper below does the same for its three.
    return [heal] {
      auto s = std::make_unique<StatsBoostSkill>();
      s->_stats._health = 40;
      s->_heal = heal;
      return std::unique_ptr<Skill>(std::move(s));
    };
  };
  auto healOnKill = [](HealKillRewardSkill::method m, float amount, float chances) {
    return [=] {
      auto s = std::make_unique<HealKillRewardSkill>();
      s->_method = m;
      s->_amount = amount;
      s->_chances = chances;
      return std::unique_ptr<Skill>(std::move(s));
    };
  };
  auto kill = [](Character& hero, Character& victim) { hero.KillConfirm(&victim); };
  auto nothing = [](Character&, Character&) {};
  // The hero starts at 100 and drops to 70 where the row deals 30 damage. A boost of 40 gives 70
  // of 140, or 110 when it also heals. A fixed heal of 12 gives 82, a quarter of the maximum gives
  // 95, and a heal of 500 stops at 100.
  const Case cases[] = {
      {"boost without heal", statsBoost(false), 30, nothing, 140, 70, 1},
      {"boost with heal", statsBoost(true), 30, nothing, 140, 110, 1},
      {"shield recovery", [] { return std::unique_ptr<Skill>(std::make_unique<ShieldRecoverSkill>()); }, 0, nothing,
       100, 100, 1.5f},
      {"heal fixed on kill", healOnKill(HealKillRewardSkill::method::Fixed, 12, 1), 30, kill, 100, 82, 1},
      {"heal percent on kill", healOnKill(HealKillRewardSkill::method::Percent, 0.25f, 1), 30, kill, 100, 95, 1},
      {"heal capped at max", healOnKill(HealKillRewardSkill::method::Fixed, 500, 1), 30, kill, 100, 100, 1},
      {"no kill, no heal", healOnKill(HealKillRewardSkill::method::Fixed, 12, 1), 30, nothing, 100, 70, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character& hero = Hero();
    // The victim stands far off, because it is needed only as the argument of the kill event.
    Character& victim = Enemy(eng::Vec3(50, 0, 0));
    hero.GetHealth().Damage(c.damageFirst);
    std::unique_ptr<Skill> skill = c.make();
    CharacterSkills::Of(hero).AddSkill(*skill, 0);
    c.act(hero, victim);
    EXPECT_FLOAT_EQ(hero.GetHealth().MaxHealth(), c.maxHealth);
    EXPECT_FLOAT_EQ(hero.GetHealth().CurrentHealth(), c.health);
    EXPECT_FLOAT_EQ(hero.GetHealth().ShieldRecoverMultiplier, c.shieldMultiplier);
    CharacterSkills::Of(hero).ClearSkills();
    EXPECT_FLOAT_EQ(hero.GetHealth().MaxHealth(), 100) << "every effect undone when the skill ends";
    EXPECT_FLOAT_EQ(hero.GetHealth().ShieldRecoverMultiplier, 1);
    // Reports one more kill to the cleared hero. The check is an upper bound and not an equality,
    // because health may fall with the maximum: the 110 of the healing boost no longer fits into
    // 100.
    hero.KillConfirm(&victim);
    EXPECT_LE(hero.GetHealth().CurrentHealth(), c.health) << "an ended skill no longer listens";
  }
}

TEST_F(SkillsTest, HealChanceZeroHealsOnlyOnAZeroDraw) {
  Character& hero = Hero();
  Character& victim = Enemy(eng::Vec3(50, 0, 0));
  HealKillRewardSkill skill;
  skill._amount = 1;
  // With chance 1 in the table above a kill heals; here the other end of the range is tried. The
  // draw is random and a 0 still passes, so the test allows a few heals in 200 kills instead of
  // demanding none.
  skill._chances = 0;
  CharacterSkills::Of(hero).AddSkill(skill, 0);
  hero.GetHealth().Damage(60);
  int heals = 0;
  // Heals are counted through the event, so each one is noticed by itself and no health value has
  // to be worked back into a number of heals.
  hero.GetHealth().OnHeal.Subscribe([&](float) { ++heals; });
  for (int i = 0; i < 200; ++i) hero.KillConfirm(&victim);
  EXPECT_LT(heals, 5) << "a draw of exactly 0 is the only way through";
}

// A kill of this victim is worth 15 points. A percentage is taken of that worth, a fixed amount
// stands for itself, and the fraction is dropped: 7.5 becomes 7 and 4.9 becomes 4, while twice 15
// gives 30.
TEST_F(SkillsTest, ExperienceOnKillIsTruncated) {
  struct Case {
    HealKillRewardSkill::method method;
    float amount;
    int32_t gained;
  } cases[] = {
      {HealKillRewardSkill::method::Percent, 0.5f, 7},  // half of 15
      {HealKillRewardSkill::method::Fixed, 4.9f, 4},
      {HealKillRewardSkill::method::Percent, 2, 30},
  };
  Character& hero = Hero();
  Character& victim = Enemy(eng::Vec3(50, 0, 0));
  PlayerStats* player = GameManager::PlayerData();
  ASSERT_NE(player, nullptr);
  for (const Case& c : cases) {
    ExperienceKillRewardSkill skill;
    skill._method = c.method;
    skill._amount = c.amount;
    // A chance of 0 would all but silence the heal skill. Here each kill still pays, which shows
    // that this kind does not draw.
    skill._chances = 0;  // not used by this kind
    CharacterSkills::Of(hero).AddSkill(skill, 0);
    // Experience keeps growing from case to case, so the gain is measured as a difference.
    const int32_t before = player->Experience();
    hero.KillConfirm(&victim);
    EXPECT_EQ(player->Experience() - before, c.gained);
    CharacterSkills::Of(hero).ClearSkills();
  }
}

TEST_F(SkillsTest, LevelUpRestoresTheHero) {
  // Level thresholds come from this curve, so it has to be in the setup before experience is
  // added.
  LevelProgressAdditive curve;
  curve._levelCap = 10;
  curve._baseExperience = 100;
  setup._playerLevelProgress = eng::AssetRef<LevelProgress>(&curve);
  // Each case starts at 40 of 100 health. Full ends at 100, a percentage of 0.1 adds a tenth of
  // the maximum and ends at 50, and a fixed 5 ends at 45.
  struct Case {
    LevelUpRestore::restoreMethod method;
    float amount;
    float health;
  } cases[] = {
      {LevelUpRestore::restoreMethod::Full, 0, 100},
      {LevelUpRestore::restoreMethod::Percent, 0.1f, 50},
      {LevelUpRestore::restoreMethod::Fixed, 5, 45},
  };
  Character& hero = Hero();
  manager->SetPlayer(&hero, &hero.GetTransform(), nullptr);
  PlayerStats* player = GameManager::PlayerData();
  ASSERT_NE(player, nullptr);
  for (const Case& c : cases) {
    LevelUpRestore skill;
    skill._restoreMethod = c.method;
    skill._amount = c.amount;
    hero.GetHealth().SetHealth(40);
    CharacterSkills::Of(hero).AddSkill(skill, 0);
    player->AddExperience(1);
    EXPECT_FLOAT_EQ(hero.GetHealth().CurrentHealth(), 40) << "no level crossed, nothing restored";
    // Drops the single point added above, then goes exactly one past the threshold of level 1, so
    // that a level is crossed.
    player->ResetExperience();
    player->AddExperience(curve.GetExperienceByLevel(1) + 1);
    EXPECT_FLOAT_EQ(hero.GetHealth().CurrentHealth(), c.health);
    CharacterSkills::Of(hero).ClearSkills();
    // Back below the first threshold, or the next case's single point would not start from the
    // same place.
    player->ResetExperience();
  }
}

// --- hits --------------------------------------------------------------------------------------------

TEST_F(SkillsTest, StrikeHitsEveryEnemyInRangeOnce) {
  // With a range of 10, the enemies at 3 and 6 units are hit and the one at 30 is not. The ally at
  // 2 units is well inside, so only the hit layers can spare it.
  Character& hero = Hero();
  Character& near1 = Enemy(eng::Vec3(3, 0, 0));
  Character& near2 = Enemy(eng::Vec3(0, 0, -6));
  Character& far = Enemy(eng::Vec3(30, 0, 0));
  Character& friendOfHero = Make(heroKind, eng::Vec3(2, 0, 0), "Ally");
  StrikeSkill strike;
  strike._range = 10;
  strike._hitData._hitData._damage = 10;  // times the caster's damage stat (1)
  // The strike happens within AddSkill itself, with no time run. A fall from 50 to exactly 40
  // shows one hit of 10, where a second would leave 30.
  CharacterSkills::Of(hero).AddSkill(strike, 0);
  EXPECT_FLOAT_EQ(near1.GetHealth().CurrentHealth(), 40);
  EXPECT_FLOAT_EQ(near2.GetHealth().CurrentHealth(), 40);
  EXPECT_FLOAT_EQ(far.GetHealth().CurrentHealth(), 50) << "out of range";
  EXPECT_FLOAT_EQ(friendOfHero.GetHealth().CurrentHealth(), 100) << "not on the hero's hit layers";
  EXPECT_FLOAT_EQ(hero.GetHealth().CurrentHealth(), 100) << "never the caster";
}

// Adds two bare templates, written to temporary content, for skills that spawn an indicator, an
// orb or an explosion effect. The raw pointers do not own the templates; they come from the asset
// loader and stay valid for the test.
class SkillsEffectTest : public SkillsTest {
 protected:
  void SetUp() override {
    SkillsTest::SetUp();
    content = std::make_unique<eng::test::TempContent>();
    content->Write("indicator.json", R"({"name": "Indicator"})");
    content->Write("effect.json", R"({"name": "Effect"})");
    indicator = eng::Assets::LoadTemplate("indicator.json");
    effect = eng::Assets::LoadTemplate("effect.json");
    ASSERT_NE(indicator, nullptr);
  }
  void TearDown() override {
    // The reverse of SetUp: the base stage comes down first and the content behind the templates
    // goes last.
    SkillsTest::TearDown();
    content.reset();
  }
  std::unique_ptr<eng::test::TempContent> content;
  const eng::Template* indicator = nullptr;
  const eng::Template* effect = nullptr;
};

TEST_F(SkillsEffectTest, InvulnerabilityThenExplosion) {
  // Runs once with and once without an effect template, because the explosion's damage and the
  // removal of the indicator must not depend on having something to show.
  for (bool withEffect : {true, false}) {
    SCOPED_TRACE(withEffect ? "with explosion effect" : "without explosion effect");
    Character& hero = Hero();
    Character& enemy = Enemy(eng::Vec3(1, 0, 0));
    ExplosionInvulnerabilitySkill skill;
    skill._invulnerabilityIndicator = eng::TemplateRef(indicator);
    if (withEffect) skill._explosionEffect = eng::TemplateRef(effect);
    skill._explosionHitData._hitData._radius = 3;
    skill._explosionHitData._hitData._damage = 20;
    // The life time of 1 second is the length of the protection, and the explosion comes at its
    // end. After 0.5 s the enemy still has 50 health; after the full second it has 30.
    CharacterSkills::Of(hero).AddSkill(skill, 1);
    // The spawned indicator is known to the running copy and not to the asset, so the copy is
    // fetched and cast to its concrete type.
    auto* running = dynamic_cast<ExplosionInvulnerabilitySkill*>(CharacterSkills::Of(hero).Skills()[0]->Instance());
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(hero.DamageProtection());
    eng::Transform* shown = running->IndicatorInstance();
    ASSERT_NE(shown, nullptr);
    // The hero is moved without leaving the blast: the enemy at x = 1 is now 0.5 away, inside the
    // radius of 3.
    hero.GetTransform().SetPosition(eng::Vec3(0.5f, 0, 0));
    Run(hero, 0.5f);
    EXPECT_EQ(shown->Position(), eng::Vec3(0.5f, 0, 0)) << "the indicator follows the caster";
    EXPECT_FLOAT_EQ(enemy.GetHealth().CurrentHealth(), 50) << "no explosion yet";
    Run(hero, 0.5f);
    EXPECT_FALSE(hero.DamageProtection());
    EXPECT_FALSE(manager->IsSpawned(shown)) << "the indicator goes, effect or not";
    EXPECT_FLOAT_EQ(enemy.GetHealth().CurrentHealth(), 30);
    // Both fighters go before the next pass, so that it has one hero and one enemy again. The
    // frame carries out the queued removal.
    eng::Engine::Instance().Destroy(hero.Owner());
    eng::Engine::Instance().Destroy(enemy.Owner());
    Frames(1);
  }
}

// --- projectiles ---------------------------------------------------------------------------------------

// The unit direction from `from` to `to`.
eng::Vec3 Toward(const eng::Vec3& from, const eng::Vec3& to) { return glm::normalize(to - from); }

TEST_F(SkillsTest, OrbShootsAtMostMaxTargetsPerShotAndIsKnockedBack) {
  Character& hero = Hero();
  // Three enemies at 3, 4 and 5 units in different directions, so the direction of a shot tells
  // which of them it was meant for.
  const eng::Vec3 spots[] = {{3, 0, 0}, {0, 0, 4}, {-5, 0, 0}};
  for (const eng::Vec3& at : spots) Enemy(at);
  OrbSkill orb;
  orb._maxTargets = 2;
  // The rate is the time between shots in seconds. Nothing has been fired at 0.48 s, two
  // projectiles fly at 0.5 s and four at 1 s.
  orb._shootRate = 0.5f;
  orb._shootKnockback = 1;
  // Flights live longer than the test runs, so the count can only grow and the second volley adds
  // to the first.
  orb._projectile._projectile._lifeTime = 10;
  CharacterSkills::Of(hero).AddSkill(orb, 0);
  auto* running = dynamic_cast<OrbSkill*>(CharacterSkills::Of(hero).Skills()[0]->Instance());
  ASSERT_NE(running, nullptr);

  Run(hero, 0.48f);
  EXPECT_TRUE(hero.Projectiles().empty()) << "not before the first shot time";
  Run(hero, 0.02f);
  ASSERT_EQ(hero.Projectiles().size(), 2u) << "two of the three enemies in range";
  // Matches each flight's direction with the enemy positions. A sum of 2 means both shots point at
  // an enemy, and a maximum of 1 means they do not share one.
  int aimedAt[3] = {0, 0, 0};
  for (const auto* projectile : hero.Projectiles())
    for (int i = 0; i < 3; ++i)
      if (glm::length(projectile->Direction() - Toward(hero.GetTransform().Position(), spots[i])) < 1e-3f) ++aimedAt[i];
  EXPECT_EQ(aimedAt[0] + aimedAt[1] + aimedAt[2], 2);
  EXPECT_LE(std::max({aimedAt[0], aimedAt[1], aimedAt[2]}), 1) << "one shot per target";
  EXPECT_TRUE(running->Knockbacking());
  EXPECT_GT(glm::length(running->KnockbackDirection()), 0);

  Run(hero, 0.5f);
  EXPECT_EQ(hero.Projectiles().size(), 4u) << "the next shot time fires again";
  CharacterSkills::Of(hero).ClearSkills();
  // The flight's data is the asset's own, not the copy's, so it stays valid after ClearSkills has
  // ended the copy. The asset is a local of this test and must in turn outlive the flights.
  EXPECT_EQ(hero.Projectiles()[0]->Frame(), &orb._projectile) << "flights outlive the running copy";
  eng::Engine::Instance().DestroyImmediate(hero.Owner());  // flights end before the skill asset does
}

TEST_F(SkillsTest, AllowedMovesFireAtEveryColliderInRange) {
  Character& hero = Hero();
  Enemy(eng::Vec3(2, 0, 0));
  // The crate has a collider but no Character, so a shot at it shows that the skill looks for
  // colliders and not for fighters.
  eng::SceneObject& crate = scene().CreateObject("Crate");
  crate.SetLayer(17);
  crate.GetTransform().SetPosition(eng::Vec3(0, 0, 3));
  crate.AddComponent<eng::BoxCollider>();
  Enemy(eng::Vec3(40, 0, 0));
  // Plays a frame after placing everything, before the skill searches the surroundings.
  Frames(1);
  // Two moves with equal contents: the skill has to tell them apart by identity, not by value.
  Bravik::FightSystem::Move allowed, other;
  MoveProjectilesSkill skill;
  skill._allowedMoves = {eng::AssetRef<Bravik::FightSystem::Move>(&allowed)};
  skill._detectionRange = 5;
  CharacterSkills::Of(hero).AddSkill(skill, 0);

  // Raises the attack event directly, so no real attack has to be performed. With a range of 5,
  // the enemy at 2 and the crate at 3 are targets and the enemy at 40 is not.
  hero.OnAttack.Invoke(&other);
  EXPECT_TRUE(hero.Projectiles().empty()) << "a move that is not allowed fires nothing";
  hero.OnAttack.Invoke(&allowed);
  EXPECT_EQ(hero.Projectiles().size(), 2u) << "the near enemy and the crate, not the far enemy";
  CharacterSkills::Of(hero).ClearSkills();
  hero.OnAttack.Invoke(&allowed);
  EXPECT_EQ(hero.Projectiles().size(), 2u) << "an ended skill no longer listens";
  EXPECT_EQ(hero.Projectiles()[0]->Frame(), &skill._projectile) << "flights outlive the running copy";
  eng::Engine::Instance().DestroyImmediate(hero.Owner());  // flights end before the skill asset does
}

TEST_F(SkillsEffectTest, OrbCirclesAtItsCurvesAndLeavesWithTheSkill) {
  Character& hero = Hero(eng::Vec3(1, 0, 1));
  OrbSkill orb;
  orb._orbPrefab = eng::TemplateRef(indicator);
  // Constant curves hold the orb still at 2 along x and 1 along y, so its place is the hero's
  // centre plus (2, 1, 0) at whatever time it is checked.
  orb._orbitX = Bravik::Tools::AdvanceAnimationCurve(eng::Curve::Constant(2), 1);
  orb._orbitY = Bravik::Tools::AdvanceAnimationCurve(eng::Curve::Constant(1), 1);
  // The shot time lies far beyond the life time of half a second, so no projectile is fired here.
  orb._shootRate = 100;
  CharacterSkills::Of(hero).AddSkill(orb, 0.5f);
  auto* running = dynamic_cast<OrbSkill*>(CharacterSkills::Of(hero).Skills()[0]->Instance());
  ASSERT_NE(running, nullptr);
  eng::Transform* shown = running->OrbInstance();
  ASSERT_NE(shown, nullptr);
  // Measured from the body centre if the hero has one and from his transform otherwise. It is
  // taken again after the move, because the offset applies to where he stands now.
  const eng::Vec3 center = hero.BodyCenter() ? hero.BodyCenter()->Position() : hero.GetTransform().Position();
  EXPECT_LT(glm::length(shown->Position() - (center + eng::Vec3(2, 1, 0))), 1e-4f) << "placed at once";
  hero.GetTransform().SetPosition(eng::Vec3(-3, 0, 0));
  Run(hero, 0.1f);
  const eng::Vec3 moved = hero.BodyCenter() ? hero.BodyCenter()->Position() : hero.GetTransform().Position();
  EXPECT_LT(glm::length(shown->Position() - (moved + eng::Vec3(2, 1, 0))), 1e-4f) << "follows the caster";
  Run(hero, 0.4f);
  EXPECT_FALSE(manager->IsSpawned(shown)) << "despawned when the skill ends";
}

// --- resurrection ------------------------------------------------------------------------------------

TEST_F(SkillsTest, ResurrectionRaisesOneAllyAtATimeAndBossRoomsEndIt) {
  ASSERT_NE(manager, nullptr);
  Character& hero = Hero();
  Character& first = Enemy(eng::Vec3(2, 0, 0));
  Character& second = Enemy(eng::Vec3(-2, 0, 0));
  ResurrectionSkill skill;
  // A chance of 1 takes the luck out. When the second death raises nobody, the rule of one ally at
  // a time is the reason left.
  skill._chances = 1;
  skill._healthRestoration = 0.5f;
  skill._resurrectionDelay = 1;
  CharacterSkills::Of(hero).AddSkill(skill, 0);
  auto* running = dynamic_cast<ResurrectionSkill*>(CharacterSkills::Of(hero).Skills()[0]->Instance());
  ASSERT_NE(running, nullptr);

  Bravik::FightSystem::HitData lethal;
  lethal._damage = 1000;
  // The kill starts the delay of 1 second, and the enemy stays dead until it has passed. It then
  // returns with 25 of its 50 health, with the hero as leader and on his team.
  first.Damage(&hero, lethal, {}, 0);
  EXPECT_TRUE(running->Resurrecting());
  Run(hero, 0.9f);
  EXPECT_TRUE(first.Dead());
  Run(hero, 0.1f);
  EXPECT_FALSE(running->Resurrecting());
  EXPECT_FALSE(first.Dead());
  EXPECT_FLOAT_EQ(first.GetHealth().CurrentHealth(), 25) << "half of its maximum";
  EXPECT_EQ(first.Leader(), &hero);
  EXPECT_EQ(first.Team(), hero.Team()) << "it fights for the hero now";

  second.Damage(&hero, lethal, {}, 0);
  ASSERT_TRUE(second.Dead());
  EXPECT_FALSE(running->Resurrecting()) << "one ally at a time";
  EXPECT_EQ(running->ResurrectedCharacter(), &first);

  manager->BossRoomFinished();  // as the dungeon generator forwards it
  EXPECT_TRUE(first.Owner().DestroyQueued()) << "allies do not outlive a boss room";
  EXPECT_EQ(running->ResurrectedCharacter(), nullptr);
  // Ending the skill must also drop its subscriptions to the manager's room events. One left
  // behind would call into a running copy that has gone.
  CharacterSkills::Of(hero).ClearSkills();
  EXPECT_FALSE(manager->OnBossRoomFinished.HasSubscribers());
  EXPECT_FALSE(manager->OnRoomEntered.HasSubscribers());
}

}  // namespace
}  // namespace skills_test

namespace skills_test {
namespace {

// Looks skills up by id and ids up by skill. -2 is the mandatory skill, other negative ids give
// null, and an id past the end gives the last listed skill: 4 becomes index 1 here.
TEST(SkillCatalogueTest, IdsReachTheMandatorySkillAndClampPastTheEnd) {
  MoveSkill mandatory, first, last;
  GameDatabase database;
  database._mandatorySkill = eng::AssetRef<SkillBase>(&mandatory);
  database._skills = {eng::AssetRef<SkillBase>(&first), eng::AssetRef<SkillBase>(&last)};
  const struct {
    int32_t id;
    const SkillBase* skill;
  } cases[] = {{-2, &mandatory}, {-1, nullptr}, {-3, nullptr}, {0, &first}, {1, &last}, {4, &last}};
  for (const auto& c : cases) EXPECT_EQ(database.GetSkill(c.id), c.skill) << c.id;
  EXPECT_EQ(database.GetSkillId(&mandatory), -2);
  EXPECT_EQ(database.GetSkillId(&last), 1);
  // From now on the mandatory skill can be found in two places. The list is what counts, so the
  // answer changes from -2 to index 2.
  database._skills.push_back(eng::AssetRef<SkillBase>(&mandatory));
  EXPECT_EQ(database.GetSkillId(&mandatory), 2) << "a listed mandatory skill answers with its index";
  EXPECT_EQ(mandatory.SkillType(), SkillBase::skillType::Active);
}

}  // namespace
}  // namespace skills_test

namespace skills_test {
namespace {

namespace fs = std::filesystem;

// Every shipped skill loads with its kind and the moves it names.
TEST(SkillContentTest, ShippedSkillsLoad) {
  eng::test::TempContent content;
  const fs::path shipped = fs::path(KF_SOURCE_DIR) / "content";
  // Works on a temporary copy, so the source content is left alone. Besides the skills it takes
  // the folders their references lead into, and folders that do not exist are skipped.
  for (const char* folder : {"skills", "moves", "clips", "sounds", "fight"})
    if (fs::exists(shipped / folder)) fs::copy(shipped / folder, content.Root() / folder, fs::copy_options::recursive);
  // Files name their kinds, so the types have to be registered before the first load, those of
  // referenced moves, clips and sounds included.
  eng::RegisterAudioTypes();
  eng::RegisterAnimationTypes();
  RegisterCoreTypes();
  RegisterGameAudioTypes();
  RegisterFightTypes();
  RegisterSkillsTypes();
  // Counts real loads, so that an empty skills folder fails at the end instead of passing with
  // nothing checked.
  int loaded = 0;
  for (const auto& entry : fs::directory_iterator(content.Root() / "skills")) {
    if (!entry.is_regular_file()) continue;  // the skills' own templates
    // Asset paths are relative to the content root and use a forward slash, so the path is put
    // together from the folder and the file name.
    const std::string path = "skills/" + entry.path().filename().string();
    const Skill* skill = eng::Assets::Load<Skill>(path);
    EXPECT_NE(skill, nullptr) << path;
    // A file that fails to load is reported above and skipped, so the loop goes on and names the
    // others that fail too.
    if (!skill) continue;
    ++loaded;
    EXPECT_FALSE(skill->Name().empty()) << path;
    if (auto* move = dynamic_cast<const MoveSkill*>(skill)) {
      EXPECT_NE(move->GetMove(), nullptr) << path;
    }
    if (auto* orb = dynamic_cast<const OrbSkill*>(skill)) {
      EXPECT_TRUE(orb->_orbPrefab) << path;
    }
  }
  EXPECT_GT(loaded, 0);
  // A skill can load while something it refers to does not. Such errors are collected by the asset
  // loader, and each one is turned into a failure of its own.
  for (const std::string& line : eng::Assets::Errors()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace skills_test
