/*
 * Checks what a move does to its targets and its caster over time: hit windows and their limits,
 * pushes, kills, linked moves, speed changes, teleports and granted skills. Some tests start a
 * real attack and advance it with Step, 0.02 s of fixed time per step, so windows and hit records
 * go through the character's own move instance. Others call OverlapHit or DamageTarget on a window
 * directly with their own HitRecords, which takes timing out and leaves only the hit rules. Step
 * counts are chosen against the cast times, so changing either one means working out the other
 * again.
 */
#include "ArenaFixture.h"

#include "core/GameSetup.h"
#include "fight/Damageable.h"

#include <vector>

namespace Bravik::FightSystem::test {
namespace {

class MoveInstanceTest : public ArenaTest {
 protected:
  // An attacker at the origin whose first attack is `move`, started at once.
  Character& Attacker(const Move& move, int team = 0) {
    // Copied afresh from the shared data on each call, so settings from an earlier attacker do not
    // carry over. The move is referenced by address and has to outlive the attacker.
    attackerKind = data;
    attackerKind._attack1 = eng::AssetRef<Move>(&move);
    Character& a = Make({0, 0, 0}, team, &attackerKind, "Attacker");
    a.Attack(inputType::AttackA);
    return a;
  }
  // A member and not a local, because Make receives its address and the character outlives the
  // call to Attacker.
  CharacterData attackerKind;
};

// How often one target inside the sphere is hit over a whole move, by window layout and limits.
TEST_F(MoveInstanceTest, HitsPerTargetAndFrequencyLimitEachSource) {
  // The frequency is a cooldown in seconds per target, and a limit of 0 means no limit. In the
  // second row hits land at about 0, 0.1, 0.2, 0.3 and 0.4, and the end at 0.49 keeps out a sixth.
  // In the fourth row the cooldown from time 0 runs to 0.5, past the second window's end at 0.3.
  // In the last it is over by 0.1, so the second window lands another hit.
  struct Case {
    const char* name;
    std::vector<HitFrameData> windows;
    int hitsPerTarget;
    float frequency;
    int expectedHits;
  } cases[] = {
      {"one window, once", {Window(0, 0.5f)}, 1, 0.5f, 1},
      {"no limit: every 0.1 s of a 0.5 s window", {Window(0, 0.49f)}, 0, 0.1f, 5},
      {"two hits allowed, cooldown longer than the window", {Window(0, 0.3f)}, 2, 0.5f, 1},
      // Entering the second window resets the count, not the cooldown from the first.
      {"second window while the first cooldown runs", {Window(0, 0.1f), Window(0.2f, 0.3f)}, 1, 0.5f, 1},
      {"second window after the first cooldown", {Window(0, 0.1f), Window(0.2f, 0.3f)}, 1, 0.1f, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Move& move = NewMove(k.name, 1);
    move._frames = k.windows;
    for (HitFrameData& w : move._frames) {
      w._hitsPerTarget = k.hitsPerTarget;
      w._hitsFrequency = k.frequency;
    }
    Character& target = Make({0, 0, 1.5f}, 1, nullptr, "Target");
    int hits = 0;
    target.OnDamage.Subscribe([&](Character*, const HitData&) { ++hits; });
    Character& a = Attacker(move);
    // 55 steps make 1.1 s, just past the 1 s clip, so the move has ended and no further hit can
    // change the count.
    Step(a, 55);
    EXPECT_FALSE(a.MoveExecuting()) << "the move ends once its clip has played";
    EXPECT_EQ(hits, k.expectedHits);
    EXPECT_FLOAT_EQ(HealthOf(target), 100 - 10.0f * static_cast<float>(k.expectedHits));
    // The next case puts its characters on the same spots, so both are removed and a frame is run;
    // leftovers would be caught by the next sphere.
    eng::Destroy(a.Owner());
    eng::Destroy(target.Owner());
    Frames(1);
  }
}

TEST_F(MoveInstanceTest, OnlyOtherTeamsAreHitAndEveryCandidateWithoutACaster) {
  Move& move = NewMove("sweep", 1);
  move._frames = {Window(0, 0.5f)};
  Character& enemy = Make({0, 0, 1.5f}, 1, nullptr, "Enemy");
  Character& ally = Make({1.5f, 0, 0}, 0, nullptr, "Ally");
  Character& a = Attacker(move);
  Step(a, 3);
  EXPECT_EQ(HealthOf(enemy), 90);
  EXPECT_EQ(HealthOf(ally), 100) << "same team: never damaged";
  EXPECT_EQ(a.MoveInstance().LastHit(), enemy.CharacterCollider()) << "an ally is never the first hit";
  EXPECT_EQ(a.MoveInstance().HitCharacters().count(&ally), 0u);

  // A trap has no caster: whoever is inside is hit, on every layer it looks at.
  HitFrameData trap = Window(0, 1);
  // Fresh records, so the hits of the sweep above cannot hold back the trap.
  HitRecords records;
  std::array<eng::Collider*, 5> buffer{};
  eng::Collider* first = nullptr;
  const int count = trap.OverlapHit({0, 1, 0.75f}, buffer, nullptr, records, DeathTypeReference(), 0,
                                    (1 << kHeroes) | (1 << kEnemies), first, false, nullptr);
  // Attacker, enemy and ally all count. Without a caster there is no team to compare and nobody to
  // leave out, so the attacker loses 10 health too.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(HealthOf(ally), 90);
  EXPECT_EQ(HealthOf(a), 90);
}

TEST_F(MoveInstanceTest, DamageablesTakeTheHitAndCountAsObstaclesOnlyWhenAsked) {
  eng::SceneObject& crate = Box("Crate", kEnemies, {0, 1, 1.5f}, {0.5f, 0.5f, 0.5f});
  Damageable& damageable = crate.AddComponent<Damageable>();
  int hits = 0;
  damageable.OnDamage.Subscribe([&](Character*, const HitData&) { ++hits; });
  HitFrameData window = Window(0, 1);
  HitRecords records;
  std::array<eng::Collider*, 5> buffer{};
  eng::Collider* first = nullptr;
  EXPECT_EQ(window.OverlapHit({0, 1, 1}, buffer, nullptr, records, {}, 0, 1 << kEnemies, first, false, nullptr), 1);
  EXPECT_EQ(first, nullptr) << "a prop is not a first hit without the obstacle check";
  // Only the obstacle flag differs from the call above. It raises the count from 1 to 2 for the
  // same crate and lets the crate's collider become the first hit.
  EXPECT_EQ(window.OverlapHit({0, 1, 1}, buffer, nullptr, records, {}, 0, 1 << kEnemies, first, true, nullptr), 2);
  EXPECT_EQ(first, crate.GetComponent<eng::BoxCollider>());
  // Both calls share one set of records and no time passes between them, yet the crate is damaged
  // twice.
  EXPECT_EQ(hits, 2) << "props keep no hit records";
}

// The push a landed hit gives, by target and hit: away from the origin on the ground plane.
TEST_F(MoveInstanceTest, PushByTargetKind) {
  CharacterData resistant = data;
  resistant._knockedupResistant = true;
  CharacterData blocker = data;
  // A shield of 50 is larger than the hit of 10, so health stays at 100 in both shielded cases.
  blocker._stats._shield = 50;
  blocker._shieldType = CharacterData::shieldType::Block;
  blocker._shieldAnimation._animation = eng::AssetRef<eng::AnimationClip>(idle);
  // Differs from the blocker in shield type alone, so the change in push and state comes from that
  // type.
  CharacterData soaker = blocker;
  soaker._shieldType = CharacterData::shieldType::SecondaryHealth;
  // The forces {3, 2} mean 3 along the ground away from the origin and 2 upward. A target at x 1.5
  // gets {3, 2, 0} and one at z 1.5 gets {0, 2, 3}. The third case shares the origin's position,
  // so there is no ground direction and only the lift of 2 remains.
  struct Case {
    const char* name;
    const CharacterData* kind;
    eng::Vec3 at;
    eng::Vec3 push;
    float health;
    Character::state state;
  } cases[] = {
      {"plain, in front", &data, {0, 0, 1.5f}, {0, 2, 3}, 90, Character::state::Knockup},
      {"plain, to the side", &data, {1.5f, 0, 0}, {3, 2, 0}, 90, Character::state::Knockup},
      {"straight above: vertical only", &data, {0, 0, 0}, {0, 2, 0}, 90, Character::state::Knockup},
      {"knock-up resistant", &resistant, {0, 0, 1.5f}, {0, 0, 3}, 90, Character::state::Knockback},
      {"blocking shield: no lift, a short hurt", &blocker, {0, 0, 1.5f}, {0, 0, 3}, 100, Character::state::Hurt},
      {"soaking shield reacts normally", &soaker, {0, 0, 1.5f}, {0, 2, 3}, 100, Character::state::Knockup},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Character& target = Make(k.at, 1, k.kind, "Target");
    Character& origin = Make({0, 0, 0}, 0, nullptr, "Origin");
    HitFrameData window = Window(0, 1);
    window._hitData._forces = {3, 2};
    window._hitData._hitType = hitType::Knockup;
    window._hitData._stunTime = 0.5f;
    HitRecords records;
    // Called directly with new records for each case, and the push is read before any step can
    // change it.
    EXPECT_TRUE(window.DamageTarget(&origin, records, target, {}, 0, nullptr));
    EXPECT_NEAR(target._extraForce.x, k.push.x, 1e-4f);
    EXPECT_NEAR(target._extraForce.y, k.push.y, 1e-4f);
    EXPECT_NEAR(target._extraForce.z, k.push.z, 1e-4f);
    EXPECT_EQ(HealthOf(target), k.health);
    EXPECT_EQ(target.State(), k.state);
    eng::Destroy(target.Owner());
    eng::Destroy(origin.Owner());
    Frames(1);
  }
}

TEST_F(MoveInstanceTest, RefusedHitsLeaveRecordsAndTargetsAlone) {
  CharacterData guarded = data;
  guarded._invincibilityTime = 1;
  Character& target = Make({0, 0, 1}, 1, &guarded, "Target");
  Character& origin = Make({0, 0, 0}, 0, nullptr, "Origin");
  HitFrameData window = Window(0, 1);
  window._hitData._forces = {3, 0};
  HitRecords records;
  EXPECT_FALSE(window.DamageTarget(&origin, records, origin, {}, 0, nullptr)) << "never the caster";
  EXPECT_TRUE(window.DamageTarget(&origin, records, target, {}, 0, nullptr));
  // Clearing the cooldown and the count by hand takes the record's own limits out of play, so the
  // refusal below comes from the 1 s of invincibility. The count still being 0 afterwards shows
  // that a refused hit is not recorded.
  records[&target].Cooldown = 0;
  records[&target].Hits = 0;
  EXPECT_FALSE(window.DamageTarget(&origin, records, target, {}, 0, nullptr)) << "invincible after the hit";
  EXPECT_EQ(records[&target].Hits, 0);
  EXPECT_EQ(HealthOf(target), 90);

  // An armoured move: health lost, no push, no reaction.
  Move& armored = NewMove("armored", 2);
  armored._armor = true;
  CharacterData armoredKind = data;
  armoredKind._attack1 = eng::AssetRef<Move>(&armored);
  Character& tank = Make({2, 0, 0}, 1, &armoredKind, "Tank");
  tank.Attack(inputType::AttackA);
  // The armour is a setting of the move, so the check means something only while that move is
  // running.
  ASSERT_TRUE(tank.MoveExecuting());
  HitRecords tankRecords;
  EXPECT_TRUE(window.DamageTarget(&origin, tankRecords, tank, {}, 0, nullptr));
  EXPECT_EQ(HealthOf(tank), 90);
  EXPECT_EQ(tank._extraForce, eng::Vec3(0));
  EXPECT_TRUE(tank.MoveExecuting());
}

TEST_F(MoveInstanceTest, AHitWithoutStunLeavesTheTargetFreeToAct) {
  Move& jab = NewMove("jab", 0.5f);
  CharacterData kind = data;
  kind._attack1 = eng::AssetRef<Move>(&jab);
  Character& target = Make({0, 0, 1}, 1, &kind, "Target");
  Character& origin = Make({0, 0, 0}, 0, nullptr, "Origin");
  HitFrameData window = Window(0, 1);
  // No stun still gives the Hurt state at once, but a single step is enough to return to Idle, and
  // the attack after it is accepted.
  window._hitData._stunTime = 0;
  HitRecords records;
  ASSERT_TRUE(window.DamageTarget(&origin, records, target, {}, 0, nullptr));
  EXPECT_EQ(target.State(), Character::state::Hurt);
  Step(target);
  EXPECT_EQ(target.State(), Character::state::Idle);
  target.Attack(inputType::AttackA);
  EXPECT_TRUE(target.MoveExecuting());
}

TEST_F(MoveInstanceTest, AKillingHitGivesTheMovesDeathTypeAndConfirmsTheKill) {
  Move& move = NewMove("finisher", 1);
  // 500 damage against 100 health, so the first hit kills.
  move._frames = {Window(0, 0.5f, 500)};
  move._deathType = DeathTypeReference(0);
  Character& target = Make({0, 0, 1.5f}, 1, nullptr, "Target");
  Character& a = Attacker(move);
  std::vector<Character*> kills;
  a.OnKillConfirm.Subscribe([&](Character* who) { kills.push_back(who); });
  Step(a, 2);
  EXPECT_TRUE(target.Dead());
  EXPECT_EQ(kills, std::vector<Character*>{&target});
  EXPECT_EQ(target.FinalDeathType()._index, 0);
  // Twelve steps in all are 0.24 s, so the window is still open over the body while the kill count
  // stays at 1.
  Step(a, 10);
  EXPECT_EQ(kills.size(), 1u) << "the dead are not hit again";
}

TEST_F(MoveInstanceTest, FollowUpsReplaceTheRunningMoveThroughTheInstance) {
  _setup._inputLeniency = 1;  // every press during a move is kept for the next link
  Move& second = NewMove("second", 0.6f);
  Move& first = NewMove("first", 0.6f);
  first._applyRootMotion = true;
  // The link accepts AttackA from 0.1 to 0.4 s into the first move. The press below comes after
  // two steps, at 0.04 s, and so has to be buffered.
  first._chainMoves = {ChainMove{0.1f, 0.4f, inputType::AttackA, inputType::None, eng::AssetRef<Move>(&second)}};
  Character& a = Attacker(first);
  a.ManagedUpdate();  // root motion switches gravity off
  EXPECT_FALSE(a._gravityEnabled);
  Step(a, 2);
  a.Attack(inputType::AttackA);
  EXPECT_EQ(a.RunningMove(), &first) << "the link is not open yet: the press waits";
  Step(a, 5);  // t = 0.14: the link opened and the buffered press took it
  EXPECT_EQ(a.RunningMove(), &second);
  // Less than two steps of time: the second move started from zero instead of taking over the
  // first one's time.
  EXPECT_LT(a.MoveTime(), 0.03f);
  EXPECT_EQ(a.GetClipPlayer()->CurrentClipName(), "second");
  EXPECT_FALSE(a._gravityEnabled) << "no cancel between linked moves";
  a.Attack(inputType::AttackA);
  EXPECT_EQ(a.RunningMove(), &second) << "no link for the press: it is kept, nothing restarts";
  // 31 steps are 0.62 s, enough to finish the 0.6 s clip of the second move. It has no link of its
  // own, so the kept press falls back to the attacker's default attack.
  Step(a, 31);
  EXPECT_EQ(a.RunningMove(), &first) << "the kept press starts the default move once the chain ends";
  EXPECT_LT(a.MoveTime(), 0.03f);
  EXPECT_TRUE(a._gravityEnabled) << "the chain's end switched gravity back on";
}

TEST_F(MoveInstanceTest, SpeedChangesAndGroundTriggerDriveMoveTime) {
  Move& move = NewMove("slam", 2);
  SpeedFrameData slow;
  // Lies between the steps at 0.08 and 0.10, so float rounding cannot decide which step passes it.
  slow._castTime = 0.09f;
  slow._speedChange = 0.5f;
  move._speedChanges = {slow};
  move._haveGroundTrigger = true;
  move._groundTrigger._castTime = 0.2f;
  Character& a = Attacker(move);
  Step(a, 5);  // 0.1 at full speed
  EXPECT_NEAR(a.MoveTime(), 0.1f, 1e-4f);
  // Half speed adds 0.01 per step, so ten steps go from 0.1 to 0.2, which is also where the ground
  // trigger sits.
  Step(a, 10);  // ten steps at half speed
  EXPECT_NEAR(a.MoveTime(), 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(a.GetClipPlayer()->Speed(), 0.5f);
  // Lifted off the floor: time waits for the ground and the clip pauses.
  a.TeleportBody({0, 5, 0});
  // Without gravity the character stays in the air, so landing cannot release the trigger during
  // the check.
  a._gravityEnabled = false;
  // These two steps let the loss of ground take effect before the held time is read; the next
  // three must not add to it.
  Step(a, 2);
  const float held = a.MoveTime();
  Step(a, 3);
  EXPECT_FALSE(a.IsGrounded());
  EXPECT_FLOAT_EQ(a.MoveTime(), held);
  EXPECT_EQ(a.GetClipPlayer()->Speed(), 0);
}

TEST_F(MoveInstanceTest, SelfForcesSoundsAndTeleportFireOncePerExecution) {
  Move& move = NewMove("blink", 1);
  ForcesFrameData dash;
  dash._castTime = 0.05f;
  dash._forces = {2, 1};
  dash._resetForces = true;
  move._selfAppliedForces = {dash};
  move._teleport._castTime = 0.1f;
  move._teleport._value = 6;
  Character& a = Attacker(move);
  // Three steps reach 0.06, past the cast time of 0.05. The force {2, 1} is 2 along the attacker's
  // forward, here z, and 1 upward.
  Step(a, 3);
  EXPECT_NEAR(a._extraForce.z, 2, 1e-4f);
  EXPECT_NEAR(a._extraForce.y, 1, 1e-4f);
  // Zeroed by hand so that a second firing of the record would show up in the next check.
  a.SetExtraForce(eng::Vec3(0));
  Step(a, 3);
  EXPECT_EQ(a._extraForce, eng::Vec3(0)) << "a force record acts once";
  EXPECT_NEAR(a.GetTransform().Position().x, 0, 1e-4f) << "no one within reach: it stays";

  // Again with an enemy in reach: placed two capsule radii from it, facing it.
  Character& enemy = Make({4, 0, 0}, 1, nullptr, "Enemy");
  // The dash would move the attacker in the second run and blur the position check, so only the
  // teleport is left.
  move._selfAppliedForces.clear();
  a.CancelMove();
  a.TeleportBody({0, 0, 0});
  Step(a);
  a.SetExtraForce(eng::Vec3(0));
  a.Attack(inputType::AttackA);
  Step(a, 6);
  const eng::Vec3 at = a.GetTransform().Position();
  // The enemy stands at x 4, within the teleport's reach of 6. Two capsule radii come to 1 here,
  // so the attacker ends at 4 - 1 = 3, facing along x.
  EXPECT_NEAR(at.x, 3, 1e-3f);
  EXPECT_NEAR(at.z, 0, 1e-3f);
  EXPECT_NEAR(a.GetTransform().Forward().x, 1, 1e-3f);
  enemy.TeleportBody({10, 0, 0});
  Step(a, 5);
  EXPECT_NEAR(a.GetTransform().Position().x, 3, 0.2f) << "at most one teleport per execution";
}

// Stands in for a real skill and only notes who received it and for how long. GiveTo is const, so
// the list has to be mutable.
class RecordingSkill final : public SkillBase {
 public:
  void GiveTo(eng::SceneObject& character, float lifeTime) const override { given.push_back({&character, lifeTime}); }
  mutable std::vector<std::pair<eng::SceneObject*, float>> given;
};

TEST_F(MoveInstanceTest, SkillRecordsGrantTheirSkillOncePerExecution) {
  RecordingSkill rage, ward;
  Move& move = NewMove("war cry", 1);
  SkillFrameData first, second;
  first._castTime = 0.1f;
  first._skill = eng::AssetRef<SkillBase>(&rage);
  first._duration = 3;
  // No duration is set on this record, which is how the default of 5 s gets checked further down.
  second._castTime = 0.5f;
  second._skill = eng::AssetRef<SkillBase>(&ward);
  move._skills = {first, second};
  Character& a = Attacker(move);
  // Ten steps are 0.2 s: past the first cast time of 0.1 and short of the second at 0.5.
  Step(a, 10);
  ASSERT_EQ(rage.given.size(), 1u);
  EXPECT_EQ(rage.given[0].first, &a.Owner());
  EXPECT_EQ(rage.given[0].second, 3);
  EXPECT_TRUE(ward.given.empty());
  // Brings the total to 55 steps, or 1.1 s, so the move has passed the second cast time and ended.
  Step(a, 45);
  ASSERT_FALSE(a.MoveExecuting());
  EXPECT_EQ(rage.given.size(), 1u);
  EXPECT_EQ(ward.given.size(), 1u);
  EXPECT_EQ(ward.given[0].second, 5) << "a new record lasts 5 s";
  a.Attack(inputType::AttackA);
  Step(a, 10);
  EXPECT_EQ(rage.given.size(), 2u) << "granted again by the next execution";
}

TEST_F(MoveInstanceTest, CanMoveAndRotateFollowTheWindows) {
  Move& move = NewMove("cast", 1);
  move._inputControl._start = 0.5f;
  move._inputControl._end = 1;
  move._inputControl._enabled = true;
  move._rotation._start = 0;
  move._rotation._end = 0.2f;
  Character& a = Attacker(move);
  // Step counts run from the start of the move. At 0.02 s only the rotation window is open, and at
  // 0.24 s neither is. At 0.54 s input control is open and allows rotation too, although the
  // rotation window closed at 0.2.
  struct Case {
    int steps;
    bool canMove, canRotate;
  } cases[] = {{1, false, true}, {12, false, false}, {27, true, true}};
  int done = 0;
  for (const Case& k : cases) {
    // Advances by the difference, here 1, 11 and 15 steps, because the same move keeps running
    // through all three cases.
    Step(a, k.steps - done);
    done = k.steps;
    SCOPED_TRACE(a.MoveTime());
    EXPECT_EQ(a.MoveInstance().CanMove(), k.canMove);
    EXPECT_EQ(a.MoveInstance().CanRotate(), k.canRotate);
  }
}

}  // namespace
}  // namespace Bravik::FightSystem::test
