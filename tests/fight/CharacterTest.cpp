/*
 * Exercises a character's whole life: stats and teams, hits and the reactions they cause, stun,
 * shields, death, revival and attacks. SetUp builds one shared kind with its clips, move, death
 * types and teams; Make wakes a character of a given kind and runs a frame, and Hit supplies the
 * blows. No floor exists here, so tests write _grounded and _bodyVelocity themselves to stage
 * being airborne or landing. Time passes only through Frames, at 60 frames a second, so most waits
 * are chosen to fall clearly before or after a duration set in the data.
 */
#include "FightTestSupport.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "fight/Character.h"
#include "fight/FightTypes.h"
#include "fight/GenericHealth.h"
#include "fight/Move.h"
#include "fight/UnitHealth.h"
#include "fight/records/DeathTypes.h"
#include "fight/records/TeamSettings.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"
#include "progression/SaveManager.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Bravik::FightSystem::test {
namespace {

using eng::test::StatBlock;

// The caller owns the clip. The asset references in the fixture point at it without owning it, so
// it has to be kept in a member or local for as long as characters use it.
std::unique_ptr<eng::AnimationClip> MakeClip(float length) {
  return eng::AnimationClip::Parse(R"({"length": )" + std::to_string(length) + "}", "test-clip");
}

// A hero-like kind with every reaction clip, two death types (the second slices) and two teams.
class CharacterTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    engine().AddSystem(&physics);
    clip = MakeClip(0.5f);
    shieldClip = MakeClip(1.0f);
    // The juggle animation is left out of this list on purpose of coverage:
    // GeneralClipsAreRegisteredUnderTheirFixedNames relies on it having no clip.
    for (AnimationSetting* s : {&data._idleAnimation, &data._walkAnimation, &data._hurtAnimation,
                                &data._knockbackAnimation, &data._knockupAnimation, &data._fallAnimation,
                                &data._downAnimation, &data._standAnimation, &data._pickAnimation})
      s->_animation = eng::AssetRef<eng::AnimationClip>(clip.get());
    data._shieldAnimation._animation = eng::AssetRef<eng::AnimationClip>(shieldClip.get());
    data._shieldAnimation._speed = 2;
    data._stats = StatBlock{.health = 100, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1, .forwardSpeed = 5,
                            .rotationSpeed = 10, .movementDrag = 4, .groundRecoveryTime = 0.7f, .damage = 1};
    // Index 1 is the enemies team, on layer 17, so a character made from data starts there.
    data._defaultTeam = TeamSettingsReference(1);
    // With no invincibility after a hit, tests can land several blows in a row; those about
    // invincibility set their own time.
    data._invincibilityTime = 0;

    slash._id = "slash";
    slash._animation = eng::AssetRef<eng::AnimationClip>(clip.get());
    data._attack1 = eng::AssetRef<Move>(&slash);

    fall._name = "Fall";
    fall._animation._animation = eng::AssetRef<eng::AnimationClip>(clip.get());
    cut._name = "Cut";
    cut._slice = true;
    cut._animation._animation = eng::AssetRef<eng::AnimationClip>(clip.get());
    // The order fixes the indices used throughout: 0 is "Fall", 1 is "Cut", the one that slices.
    _setup._deathTypes = {eng::AssetRef<DeathTypes>(&fall), eng::AssetRef<DeathTypes>(&cut)};

    heroes._selfLayer.Set(16);
    heroes._targetsLayer = 1 << 17;
    enemies._selfLayer.Set(17);
    enemies._targetsLayer = (1 << 16) | (1 << 18);
    _setup._teams = {eng::AssetRef<TeamSettings>(&heroes), eng::AssetRef<TeamSettings>(&enemies)};

  }

  // A character with a capsule and a model holding the clip player, woken with `kind` and started.
  Character& Make(const CharacterData& kind, const std::string& name = "Fighter") {
    Character& c = eng::test::MakeFighter(
        scene(), kind, {.name = name, .standingCapsule = false, .kinematicBody = false, .model = true});
    c.Owner().SetActive(true);
    Frames(1);
    return c;
  }

  // The defaults take 10 of the 100 health and stun for 0.3 s, or 18 frames.
  static HitData Hit(hitType type, float damage = 10, float stun = 0.3f) {
    HitData hit;
    hit._hitType = type;
    hit._damage = damage;
    hit._stunTime = stun;
    return hit;
  }

  static std::string Clip(const Character& c) { return c.GetClipPlayer()->CurrentClipName(); }

  eng::PhysicsSystem physics;
  std::unique_ptr<eng::AnimationClip> clip, shieldClip;
  CharacterData data;
  Move slash;
  DeathTypes fall, cut;
  TeamSettings heroes, enemies;
};

TEST_F(CharacterTest, HealthKindFollowsTheData) {
  struct Case {
    CharacterData::healthType health;
    CharacterData::shieldType shield;
    bool units, shieldInUnits;
  } cases[] = {
      {CharacterData::healthType::Generic, CharacterData::shieldType::Block, false, false},
      {CharacterData::healthType::Units, CharacterData::shieldType::SecondaryHealth, true, false},
      {CharacterData::healthType::Units, CharacterData::shieldType::SecondaryHealthUnits, true, true},
  };
  // Characters are made from a reference to their kind. Holding each kind through a pointer keeps
  // its address fixed while the vector grows.
  std::vector<std::unique_ptr<CharacterData>> kinds;
  for (const Case& k : cases) {
    kinds.push_back(std::make_unique<CharacterData>());
    kinds.back()->_healthType = k.health;
    kinds.back()->_shieldType = k.shield;
    kinds.back()->_stats._health = 3;
    Character& c = Make(*kinds.back());
    Health& h = c.GetHealth();
    EXPECT_EQ(dynamic_cast<UnitHealth*>(&h) != nullptr, k.units);
    EXPECT_EQ(dynamic_cast<GenericHealth*>(&h) != nullptr, !k.units);
    EXPECT_EQ(h.ShieldInUnits(), k.shieldInUnits);
    EXPECT_EQ(&c.GetHealth(), &h) << "created once";
    EXPECT_EQ(h.Character(), &c);
    EXPECT_EQ(h.CurrentHealth(), 3) << "respawn heals to the new maximum";
  }
}

TEST_F(CharacterTest, StatsAreDataPlusExtrasAndReachTheHealthWithoutHealing) {
  Character& c = Make(data);
  int updates = 0;
  c.OnStatsUpdated.Subscribe([&] { ++updates; });
  // Extras are added to the data's own values: 100 + 20 = 120 health, 1 + 0.5 = 1.5 damage, 5 + 1
  // = 6 speed.
  c.AddStats(StatBlock{.health = 20, .forwardSpeed = 1, .damage = 0.5f});
  EXPECT_EQ(c.OverallStats()._health, 120);
  EXPECT_FLOAT_EQ(c.OverallStats()._damage, 1.5f);
  EXPECT_EQ(c.OverallStats()._forwardSpeed, 6);
  EXPECT_EQ(c.GetHealth().MaxHealth(), 120);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 100) << "UpdateStats never heals";
  EXPECT_EQ(data._stats._health, 100) << "the shared data is only a right-hand operand";

  // With true the added amount is also healed, so current health goes from 100 to 110 while the
  // maximum goes from 120 to 130.
  c.AddStats(StatBlock{.health = 10}, true);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 110);
  // These amounts cancel both additions, 20 + 10 = 30 health included, which leaves the data's
  // stats alone.
  c.RemoveStats(StatBlock{.health = 30, .forwardSpeed = 1, .damage = 0.5f});
  EXPECT_EQ(c.OverallStats(), data._stats);
  // SetStats replaces the extras instead of adding to them.
  c.SetStats(StatBlock{.health = 1, .shield = 2});
  EXPECT_EQ(c.ExtraStats(), (StatBlock{.health = 1, .shield = 2}));
  EXPECT_EQ(c.OverallStats()._shield, 2);
  // One update for each of the two additions, the removal and the replacement.
  EXPECT_EQ(updates, 4);
}

TEST_F(CharacterTest, RegistersUnderItsColliderAndLeavesOnDeathAndDisable) {
  int spawns = 0;
  Character& c = Make(data);
  // Subscribed after Make, so the spawn on waking is not counted and the 1 below belongs to
  // Respawn.
  c.OnSpawn.Subscribe([&] { ++spawns; });
  EXPECT_EQ(_manager->GetCharacter(c.CharacterCollider()), &c);
  c.Kill();
  EXPECT_EQ(_manager->GetCharacter(c.CharacterCollider()), nullptr);
  EXPECT_TRUE(c.Dead()) << "a character killed outside the damage path reads dead";
  c.Respawn();
  EXPECT_FALSE(c.Dead());
  EXPECT_EQ(_manager->GetCharacter(c.CharacterCollider()), &c);
  EXPECT_EQ(spawns, 1);
  c.Owner().SetActive(false);
  EXPECT_EQ(_manager->GetCharacter(c.CharacterCollider()), nullptr);
}

TEST_F(CharacterTest, TheGameManagerHearsOfEveryRegisteredDeath) {
  std::vector<Character*> died;
  _manager->OnCharacterDie.Subscribe([&](Character* who) { died.push_back(who); });
  Character& a = Make(data);
  Character& b = Make(data);
  a.Kill();
  b.Kill();
  a.Kill();  // already dead and unregistered: nothing more
  EXPECT_EQ(died, (std::vector<Character*>{&a, &b}));
}

TEST_F(CharacterTest, TeamsPutTheObjectOnTheTeamLayerAndAimAtItsTargets) {
  Character& c = Make(data);
  EXPECT_EQ(c.Team(), 1) << "the data's default team";
  EXPECT_EQ(c.Owner().Layer(), 17);
  EXPECT_EQ(c.HitsLayer(), (1 << 16) | (1 << 18));
  c.SetTeam(0);
  EXPECT_EQ(c.Owner().Layer(), 16);
  EXPECT_EQ(c.HitsLayer(), 1 << 17);
  c.Respawn();
  EXPECT_EQ(c.Team(), 0) << "an assigned team survives a respawn";
  c.Kill();
  c.Respawn();
  EXPECT_EQ(c.Team(), 1) << "death forgets the assignment";

  CharacterData heroKind = data;
  // A copy of the kind gives the leader team 0 while c keeps its own default of 1. Following the
  // leader moves c to team 0, and dropping the leader brings back the default.
  heroKind._defaultTeam = TeamSettingsReference(0);
  Character& leader = Make(heroKind, "Leader");
  c.SetLeader(&leader);
  EXPECT_TRUE(c.HaveLeader());
  EXPECT_EQ(c.Team(), 0);
  c.SetLeader(nullptr);
  EXPECT_EQ(c.Team(), 1);
}

TEST_F(CharacterTest, HitReactionsByHitType) {
  CharacterData resistant = data;
  resistant._knockedupResistant = true;
  struct Case {
    const CharacterData* kind;
    hitType hit;
    Character::state state;
    const char* clip;
  } cases[] = {
      {&data, hitType::Hit, Character::state::Hurt, "Hurt"},
      {&data, hitType::Knockback, Character::state::Knockback, "Knockback"},
      {&data, hitType::Knockup, Character::state::Knockup, "Knockup"},
      {&resistant, hitType::Knockup, Character::state::Knockback, "Knockback"},
  };
  for (const Case& k : cases) {
    Character& c = Make(*k.kind);
    Character& origin = Make(data, "Origin");
    // Characters start facing +z, so an origin behind them makes the turn towards it visible as a
    // forward z of -1.
    origin.GetTransform().SetPosition({0, 0, -3});
    int damaged = 0;
    c.OnDamage.Subscribe([&](Character* from, const HitData&) {
      EXPECT_EQ(from, &origin);
      ++damaged;
    });
    c.Damage(&origin, Hit(k.hit, 10, 0.3f), DeathTypeReference(0), 0);
    EXPECT_EQ(c.State(), k.state) << static_cast<int>(k.hit);
    EXPECT_EQ(Clip(c), k.clip);
    EXPECT_TRUE(c.Stunned());
    EXPECT_FLOAT_EQ(c._stunTime, 0.3f);
    EXPECT_EQ(c.GetHealth().CurrentHealth(), 90);
    EXPECT_EQ(damaged, 1);
    if (k.state != Character::state::Hurt) {
      EXPECT_NEAR(c.GetTransform().Forward().z, -1, 1e-4) << "faces the origin";
    }
  }
}

TEST_F(CharacterTest, DamageIsScaledByTheOriginsDamageStat) {
  Character& c = Make(data);
  Character& origin = Make(data, "Origin");
  // The origin's damage stat is 1 + 1 = 2, so a hit of 10 costs 20. The later hit without an
  // origin is not scaled and costs 10.
  origin.AddStats(StatBlock{.damage = 1});  // damage x2
  c.Damage(&origin, Hit(hitType::Hit, 10), DeathTypeReference(0), 0);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 80);
  c.Damage(nullptr, Hit(hitType::Hit, 10), DeathTypeReference(0), 0);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 70);
}

TEST_F(CharacterTest, StunRunsOutBackToIdleAndKnockupGoesDownThenStandsUp) {
  Character& c = Make(data);
  c.Damage(nullptr, Hit(hitType::Hit, 1, 0.1f), DeathTypeReference(0), 0);
  Frames(3);  // 0.05 s
  EXPECT_EQ(c.State(), Character::state::Hurt);
  // Nine frames in all are 0.15 s, past the 0.1 s stun.
  Frames(6);
  EXPECT_EQ(c.State(), Character::state::Idle);

  c._grounded = false;
  c.Damage(nullptr, Hit(hitType::Knockup, 1, 0.1f), DeathTypeReference(0), 0);
  // Set after the hit: a knocked-up character that is moving down switches from the "Knockup" clip
  // to "Fall".
  c._bodyVelocity = {0, -1, 0};
  Frames(2);
  EXPECT_EQ(c.State(), Character::state::Knockup) << "airborne";
  EXPECT_EQ(Clip(c), "Fall");
  // Juggling: a plain hit in the air keeps the knock-up.
  c.Damage(nullptr, Hit(hitType::Hit, 1, 0.1f), DeathTypeReference(0), 0);
  EXPECT_EQ(c.State(), Character::state::Knockup);

  // Landing is what ends the knock-up; the state becomes Down, not Idle, and recovery starts from
  // there.
  c._grounded = true;
  Frames(2);
  EXPECT_EQ(c.State(), Character::state::Down);
  // A plain hit on the floor keeps it down.
  c.Damage(nullptr, Hit(hitType::Hit, 1, 0.1f), DeathTypeReference(0), 0);
  EXPECT_EQ(c.State(), Character::state::Down);
  // One second covers the 0.1 s stun plus the 0.7 s recovery, 0.8 s together. The stand-up clip
  // may still be playing, so this only checks that Down is over.
  Frames(60);  // stun 0.1 s, then ground recovery 0.7 s
  EXPECT_NE(c.State(), Character::state::Down);
  Frames(60);  // the 0.5 s "Standing" clip plays out
  EXPECT_EQ(c.State(), Character::state::Idle);
}

TEST_F(CharacterTest, ShieldBlockTurnsEveryHitIntoAShieldHurtAndBreakingHidesTheShield) {
  CharacterData blocker = data;
  blocker._stats._shield = 15;
  Character& c = Make(blocker);
  eng::SceneObject& shield = scene().CreateObject("Shield", &c.GetTransform());
  c._shieldObject = &shield;
  // The shield object was attached after the character woke, so a respawn begins a life with it in
  // place.
  c.Respawn();
  ASSERT_TRUE(shield.ActiveSelf());
  c.Damage(nullptr, Hit(hitType::Knockup, 10, 0.3f), DeathTypeReference(0), 0);
  EXPECT_EQ(c.State(), Character::state::Hurt);
  EXPECT_EQ(Clip(c), "Shield");
  // The clip sets the stun here, not the hit: 1.0 / 2 x 0.9 = 0.45 s instead of the 0.3 s the hit
  // asks for.
  EXPECT_FLOAT_EQ(c._stunTime, 1.0f / 2 * 0.9f) << "shield clip length over its speed";
  EXPECT_TRUE(shield.ActiveSelf());

  // The first hit left 15 - 10 = 5 shield. This one breaks it, and the 5 points beyond the shield
  // do not reach health.
  c.Damage(nullptr, Hit(hitType::Hit, 10, 0.3f), DeathTypeReference(0), 0);
  EXPECT_FALSE(c.GetHealth().HaveShield());
  EXPECT_FALSE(shield.ActiveSelf()) << "the health's shield break reached BreakShield";
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 100);
}

TEST_F(CharacterTest, ArmorAndProtection) {
  Move armored = slash;
  armored._id = "armored";
  armored._armor = true;
  CharacterData kind = data;
  kind._attack1 = eng::AssetRef<Move>(&armored);
  Character& c = Make(kind);
  // Armor belongs to the move, so it counts only while that move runs.
  c.Attack(inputType::AttackA);
  ASSERT_EQ(c.RunningMove(), &armored);
  c.Damage(nullptr, Hit(hitType::Knockback, 10, 0.3f), DeathTypeReference(0), 0);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 90) << "armor still loses health";
  EXPECT_EQ(c.State(), Character::state::Idle);
  EXPECT_EQ(c.RunningMove(), &armored) << "and keeps acting";

  // Protection goes further than armor: the hit costs no health either.
  c.SetDamageProtection(true);
  c.Damage(nullptr, Hit(hitType::Knockback, 10, 0.3f), DeathTypeReference(0), 0);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 90);
  EXPECT_EQ(c.State(), Character::state::Idle);
}

TEST_F(CharacterTest, StunResistantDataKeepsItsMoveAndState) {
  CharacterData kind = data;
  // Here the resistance belongs to the kind, so it needs no special move; even a knock-up leaves
  // no stun time and does not interrupt the attack.
  kind._stunResistant = true;
  Character& c = Make(kind);
  c.Attack(inputType::AttackA);
  c.Damage(nullptr, Hit(hitType::Knockup, 10, 0.3f), DeathTypeReference(0), 0);
  EXPECT_EQ(c.State(), Character::state::Idle);
  EXPECT_EQ(c._stunTime, 0);
  EXPECT_EQ(c.RunningMove(), &slash);
}

TEST_F(CharacterTest, InvincibilityAfterAHitRefusesTheNext) {
  CharacterData kind = data;
  kind._invincibilityTime = 0.2f;
  Character& c = Make(kind);
  c.Damage(nullptr, Hit(hitType::Hit, 10), DeathTypeReference(0), 0);
  EXPECT_TRUE(c.Invincibility());
  c.Damage(nullptr, Hit(hitType::Hit, 10), DeathTypeReference(0), 0);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 90);
  Frames(15);  // 0.25 s
  EXPECT_FALSE(c.Invincibility());
  c.Damage(nullptr, Hit(hitType::Hit, 10), DeathTypeReference(0), 0);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 80);
}

// The blink while invincible and the white flash of a hit are flashing a player may turn off;
// the invincibility stays.
TEST_F(CharacterTest, TheInvincibilityBlinkAndTheHitFlashStopUnderReducedFlashing) {
  eng::LogCapture quiet;
  SaveManager& save = scene().CreateObject("SaveManager").AddComponent<SaveManager>();
  CharacterData kind = data;
  kind._invincibilityTime = 0.5f;
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced flashing" : "normal");
    save.PlayerSettingsPreferences().ReducedFlashing().Value = reduced;
    Character& c = Make(kind, reduced ? "Calm" : "Blinking");
    // The renderer is added under "Model" after the character has started, so the hit has to find
    // renderers that are there when it lands.
    eng::MeshRenderer& body =
        scene().CreateObject("Body", c.GetTransform().Find("Model")).AddComponent<eng::MeshRenderer>();
    c.Damage(nullptr, Hit(hitType::Hit, 10), DeathTypeReference(0), 0);
    ASSERT_TRUE(c.Invincibility());
    EXPECT_EQ(body.SharedMaterial() == ModelSkin::FlashMaterial(), !reduced);
    int hiddenFrames = 0;
    // 24 frames are 0.4 s, inside the 0.5 s of invincibility, so the blink is sampled entirely
    // while it should be active.
    for (int frame = 0; frame < 24; ++frame) {
      Frames(1);
      hiddenFrames += !body.Visible();
    }
    EXPECT_TRUE(c.Invincibility());
    EXPECT_EQ(hiddenFrames > 0, !reduced);
  }
}

// A hit that costs health flashes the model for a moment; damage taken on every frame flashes in
// pulses, not on every frame; the model's own materials come back after each flash, and when a
// pooled character is switched off mid-flash.
TEST_F(CharacterTest, AHitFlashesTheModelOnceAndGivesItsMaterialsBack) {
  Character& c = Make(data);
  eng::MeshRenderer& body =
      scene().CreateObject("Body", c.GetTransform().Find("Model")).AddComponent<eng::MeshRenderer>();
  const std::shared_ptr<eng::Material> own = eng::MeshRenderer::PlainMaterial({0.8f, 0.2f, 0.2f, 1});
  body.SetSharedMaterial(own);
  const auto flashing = [&] { return body.SharedMaterial() == ModelSkin::FlashMaterial(); };

  // The flash follows the health lost, not the hit itself.
  c.Damage(nullptr, Hit(hitType::Hit, 0), DeathTypeReference(0), 0);
  EXPECT_FALSE(flashing()) << "a hit that costs nothing";
  c.Damage(nullptr, Hit(hitType::Hit, 10), DeathTypeReference(0), 0);
  EXPECT_TRUE(flashing());
  Frames(12);  // 0.2 s
  EXPECT_EQ(body.SharedMaterial(), own);

  // Half a second of quiet keeps the earlier flash from affecting the count that follows.
  Frames(30);
  int flashes = 0;
  bool was = false;
  for (int frame = 0; frame < 60; ++frame) {  // one second of damage on every frame
    // Sixty hits of 0.1 take only 6 health, so the character survives the second, and a stun of 0
    // keeps reactions out of it.
    c.Damage(nullptr, Hit(hitType::Hit, 0.1f, 0), DeathTypeReference(0), 0);
    // Counts only the change from not flashing to flashing, so a flash lasting several frames is
    // one.
    flashes += flashing() && !was;
    was = flashing();
    Frames(1);
  }
  EXPECT_GE(flashes, 3);
  EXPECT_LE(flashes, 4);

  Frames(30);
  c.Damage(nullptr, Hit(hitType::Hit, 10), DeathTypeReference(0), 0);
  ASSERT_TRUE(flashing());
  // Switching off in the middle of a flash must restore the material, because no later frame would
  // end the flash.
  c.Owner().SetActive(false);
  EXPECT_EQ(body.SharedMaterial(), own);
}

TEST_F(CharacterTest, TournamentPlayerIsNeverHurt) {
  Character& c = Make(data);
  c.IsPlayer = true;
  struct Tournament final : RunMode {
    bool TournamentRun() const override { return true; }
    void SetTournamentRun(bool) override {}
    void StartTournamentRun(const std::string&) override {}
    void LeaveRun() override {}
  } tournament;
  RunMode::SetCurrent(&tournament);
  c.Damage(nullptr, Hit(hitType::Knockback, 500), DeathTypeReference(0), 0);
  // Cleared before the local goes out of scope, as the current run mode is a raw pointer to it. It
  // also sets up the second half, where no mode exists.
  RunMode::SetCurrent(nullptr);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 100);
  EXPECT_EQ(c.State(), Character::state::Idle);
  eng::LogCapture log;  // without a run mode every run is a normal one
  c.Damage(nullptr, Hit(hitType::Knockback, 10), DeathTypeReference(0), 0);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 90) << "outside a tournament the player is hurt";
}

TEST_F(CharacterTest, LethalHitKillsCountsACoinAndConfirmsToTheOrigin) {
  Character& c = Make(data);
  Character& origin = Make(data, "Origin");
  std::vector<Character*> died, confirmed;
  c.OnDie.Subscribe([&](Character* who) { died.push_back(who); });
  origin.OnKillConfirm.Subscribe([&](Character* target) { confirmed.push_back(target); });
  // On the ground the death clip starts at once; in the air it would wait for the landing.
  c._grounded = true;
  eng::KeyValueStore& store = eng::KeyValueStore::Instance();
  const int32_t coins = store.GetInt("Coins");  // the game manager's own start counts too
  // A hit of 100 takes all the health. One call has to raise OnDie on the victim, raise
  // OnKillConfirm on the origin with the victim as argument, add the coin and drop the
  // registration.
  c.Damage(&origin, Hit(hitType::Hit, 100), DeathTypeReference(0), 0);
  EXPECT_TRUE(c.Dead());
  EXPECT_EQ(died, std::vector<Character*>{&c});
  EXPECT_EQ(confirmed, std::vector<Character*>{&c});
  EXPECT_EQ(store.GetInt("Coins"), coins + 1);
  EXPECT_EQ(Clip(c), "Fall");
  EXPECT_EQ(_manager->GetCharacter(c.CharacterCollider()), nullptr);
  c.Damage(&origin, Hit(hitType::Hit, 100), DeathTypeReference(0), 0);
  EXPECT_EQ(died.size(), 1u) << "the dead take no hits";

  // A kill without an origin (a trap) still counts.
  Character& other = Make(data, "Other");
  other.Damage(nullptr, Hit(hitType::Hit, 100), DeathTypeReference(0), 0);
  EXPECT_EQ(store.GetInt("Coins"), coins + 2);
}

TEST_F(CharacterTest, RandomDeathTypeCoversTheCatalogueAndAlwaysSlicesASlicingType) {
  std::set<int32_t> seen;
  // If both types are equally likely, 30 draws miss one of them about twice in a billion runs.
  for (int i = 0; i < 30; ++i) {
    Character& c = Make(data, "Victim" + std::to_string(i));
    c._grounded = true;
    // Index -1 asks for a random type. The slice chance passed is 0, yet a random slicing type is
    // cut; a type named by index keeps the chance it is given, as the next test shows.
    c.Die(DeathTypeReference(-1), 0);
    // Holds the index that was drawn, not the -1 that was passed in.
    const int32_t index = c.FinalDeathType()._index;
    seen.insert(index);
    EXPECT_EQ(c.Sliced(), index == 1) << "a random death slices with chance 1";
    EXPECT_EQ(Clip(c), index == 1 ? "Cut" : "Fall");
  }
  EXPECT_EQ(seen, (std::set<int32_t>{0, 1}));
}

TEST_F(CharacterTest, DeathInTheAirPlaysItsClipOnLandingAndTheBodySettles) {
  Character& c = Make(data);
  c._grounded = false;
  // Empties the health directly, so that Die can be called with its own type and slice chance.
  c.GetHealth().Damage(1000);
  c.Die(DeathTypeReference(1), 0);
  EXPECT_FALSE(c.Sliced()) << "slice chance 0";
  EXPECT_NE(Clip(c), "Cut");
  c._grounded = true;
  Frames(1);
  EXPECT_EQ(Clip(c), "Cut");
  // 40 frames are about 0.67 s. Once settled, the body reads static and its collider is off, so it
  // no longer gets in the way.
  Frames(40);  // past the 0.5 s settle delay
  EXPECT_TRUE(c.DeadStatic());
  EXPECT_FALSE(c.CharacterCollider()->Enabled());
  // With the frames already run this passes 10 s, after which the object switches itself off.
  Frames(600);  // 10 s dead in total
  EXPECT_FALSE(c.Owner().ActiveSelf());
}

TEST_F(CharacterTest, ReviveRestoresWithoutSpawnOrTeamChange) {
  Character& c = Make(data);
  int spawns = 0;
  c.OnSpawn.Subscribe([&] { ++spawns; });
  c.SetTeam(0);
  c._grounded = true;
  c.Damage(nullptr, Hit(hitType::Hit, 100), DeathTypeReference(0), 0);
  ASSERT_TRUE(c.Dead());
  // Waits until the body has settled and its collider is off, so the revival has something to turn
  // back on.
  Frames(40);
  ASSERT_FALSE(c.CharacterCollider()->Enabled());
  c.Revive();
  EXPECT_FALSE(c.Dead());
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 100);
  EXPECT_EQ(c.State(), Character::state::Idle);
  EXPECT_TRUE(c.CharacterCollider()->Enabled());
  EXPECT_FALSE(c.DeadStatic());
  EXPECT_EQ(_manager->GetCharacter(c.CharacterCollider()), &c);
  // This is where Revive differs from Respawn: no spawn event is raised, and the team assigned
  // before death is kept instead of returning to the default.
  EXPECT_EQ(spawns, 0);
  EXPECT_EQ(c.Owner().Layer(), 16) << "the team layer stays";
}

TEST_F(CharacterTest, TheGameManagersReviveBringsTheHeroBackBeforeItsListenersHear) {
  FightReviver reviver;
  // The manager revives through whichever reviver is current. It is a local here, so it is cleared
  // again before the test ends.
  CharacterReviver::SetCurrent(&reviver);
  Character& c = Make(data);
  _manager->SetPlayer(&c, &c.GetTransform(), nullptr);
  c.Damage(nullptr, Hit(hitType::Hit, 100), DeathTypeReference(0), 0);
  _manager->GameOver();
  ASSERT_TRUE(c.Dead());
  bool aliveWhenHeard = false;
  // Records the state at the moment of the call; checking after Revive returns would not show the
  // order.
  _manager->OnRevive.Subscribe([&] { aliveWhenHeard = !c.Dead(); });
  _manager->Revive();
  CharacterReviver::SetCurrent(nullptr);
  EXPECT_TRUE(aliveWhenHeard);
  EXPECT_EQ(c.GetHealth().CurrentHealth(), 100);
}

TEST_F(CharacterTest, GeneralClipsAreRegisteredUnderTheirFixedNames) {
  Character& c = Make(data);
  const eng::ClipPlayer& p = *c.GetClipPlayer();
  // Moves are registered under their id and death types under their name. "Fall" is listed twice
  // because the general fall clip and the first death type share that name.
  for (const char* name : {"Idle", "Walk", "Hurt", "Shield", "Knockback", "Knockup", "Fall", "Down", "Standing",
                           "Pickup", "slash", "Fall", "Cut"})
    EXPECT_NE(p.GetState(name), nullptr) << name;
  EXPECT_EQ(p.GetState("Juggle"), nullptr) << "no clip, not registered";
  EXPECT_EQ(p.GetClip("Shield"), shieldClip.get());
  EXPECT_EQ(p.DefaultClip(), "Idle");
}

TEST_F(CharacterTest, MoveSlotsAndCooldowns) {
  Move a = slash, b = slash, noClip;
  // Clips are registered under the move's id, so copies of slash need ids of their own.
  a._id = "a";
  b._id = "b";
  b._cooldown = 2;
  noClip._id = "none";
  Character& c = Make(data);
  std::vector<const Move*> set;
  c.OnSetAttackMove.Subscribe([&](const Move* m) { set.push_back(m); });
  // AttackA comes from the data, so added slots begin at AttackB: slot 0 is AttackB and slot 2 is
  // AttackD, which as an input number is 4.
  c.AddAttackMove(&a);
  c.SetAttackMove(&b, 2);
  // A move without a clip is refused and raises no event. AddAttackMove raises none either, which
  // is why only b is in the list.
  c.SetAttackMove(&noClip, 3);
  EXPECT_EQ(c.GetMove(inputType::AttackB), &a);
  EXPECT_EQ(c.GetMove(inputType::AttackD), &b);
  EXPECT_EQ(c.GetAttackInput(&b), 4);
  EXPECT_EQ(set, std::vector<const Move*>{&b});
  EXPECT_NE(c.GetClipPlayer()->GetState("b"), nullptr);

  std::vector<const Move*> attacks;
  c.OnAttack.Subscribe([&](const Move* m) { attacks.push_back(m); });
  c.Attack(inputType::AttackD);
  EXPECT_EQ(c.RunningMove(), &b);
  c.CancelMove();
  Frames(60);  // 1 s of the 2 s cooldown
  EXPECT_FALSE(c.MoveIsReady(&b));
  c.Attack(inputType::AttackD);
  EXPECT_EQ(c.RunningMove(), nullptr);
  // 60 + 66 frames are 2.1 s, just past the 2 s cooldown, which keeps running after the move was
  // cancelled.
  Frames(66);
  EXPECT_TRUE(c.MoveIsReady(&b));
  c.Attack(inputType::AttackD);
  // Two entries for three presses: the one refused during the cooldown raises no event.
  EXPECT_EQ(attacks, (std::vector<const Move*>{&b, &b}));

  // Only the added slots are emptied; the data's own first attack stays.
  c.ClearAttackMoves();
  EXPECT_EQ(c.GetMove(inputType::AttackB), nullptr);
  EXPECT_EQ(c.GetMove(inputType::AttackA), &slash);
}

TEST_F(CharacterTest, AttackIsRefusedWhileStunnedAndForShieldOnlyMovesWithoutAShield) {
  Move guard = slash;
  guard._id = "guard";
  guard._shieldOnly = true;
  CharacterData kind = data;
  kind._attack1 = eng::AssetRef<Move>(&guard);
  Character& c = Make(kind);
  // The kind has no shield stat, so the shield-only move cannot start.
  c.Attack(inputType::AttackA);
  EXPECT_EQ(c.RunningMove(), nullptr) << "no shield";

  Character& d = Make(data, "Other");
  d.Damage(nullptr, Hit(hitType::Hit, 1, 1), DeathTypeReference(0), 0);
  d.Attack(inputType::AttackA);
  EXPECT_EQ(d.RunningMove(), nullptr) << "stunned";
}

TEST_F(CharacterTest, PressDuringAMoveIsBufferedOnlyInsideTheLeniencyAndTheFirstWins) {
  Move other = slash;
  other._id = "other";
  _setup._inputLeniency = 1;  // the running move's time never advances yet: completion stays 0
  Character& c = Make(data);
  c.SetAttackMove(&other, 0);
  // The first press starts slash, AttackB is buffered, and the second AttackA finds the buffer
  // taken and is dropped.
  c.Attack(inputType::AttackA);
  c.Attack(inputType::AttackB);
  c.Attack(inputType::AttackA);
  EXPECT_EQ(c.RunningMove(), &slash);
  c.CancelMove();
  Frames(1);
  EXPECT_EQ(c.RunningMove(), &other) << "the first buffered input starts when the move ends";

  // With completion still 0, a leniency of 1 covered the whole move; 0.5 no longer reaches back to
  // its start, so the press is lost.
  _setup._inputLeniency = 0.5f;
  Character& d = Make(data, "Other");
  d.SetAttackMove(&other, 0);
  d.Attack(inputType::AttackA);
  d.Attack(inputType::AttackB);
  d.CancelMove();
  Frames(1);
  EXPECT_EQ(d.RunningMove(), nullptr) << "too early to buffer";
}

}  // namespace
}  // namespace Bravik::FightSystem::test
