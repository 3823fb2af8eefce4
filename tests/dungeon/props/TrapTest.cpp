/*
 * Steps simulated time, 0.02 s a step, and reads back whether a trap is on, what its animator was
 * told and whom it hit. Switch starts a delay and the new state arrives as steps pass, so most
 * checks count steps. MakeTrap builds and activates a trap with short test settings, and
 * StepsUntil measures how long a change takes. Beyond the plain area trap, a rail trap is followed
 * along its path and a plate is loaded and unloaded with bodies to switch a trap.
 */
#include "dungeon/props/DamageAreaTrap.h"
#include "dungeon/props/PropsFixture.h"
#include "dungeon/props/RailTrap.h"
#include "dungeon/props/TrapSwitch.h"
#include "engine/animation/Animator.h"
#include "engine/physics/SphereCollider.h"

#include <functional>

namespace props::test {
namespace {

class TrapTest : public PropsTest {
 protected:
  // A trap at the origin hitting within 1 unit for 10, once per target per switch-on unless told.
  template <class T = DamageAreaTrap>
  T& MakeTrap(std::function<void(T&)> configure = nullptr) {
    eng::SceneObject& o = scene().CreateObject("Trap");
    o.SetActive(false);
    animator = &scene().CreateObject("Spikes", &o.GetTransform()).AddComponent<eng::Animator>();
    T& trap = o.AddComponent<T>();
    trap._hitData._hitData._radius = 1;
    trap._hitData._hitData._damage = 10;
    trap._hitData._hitsPerTarget = 1;
    // Has to run before activation: an always-on trap switches itself on there and has already
    // spent a use when MakeTrap returns.
    if (configure) configure(trap);
    o.SetActive(true);
    return trap;
  }
  // Steps until the trap's state is `on`; the number of steps it took (-1 past `limit`).
  int StepsUntil(const Trap& trap, bool on, int limit = 100) {
    // Steps before it looks, so the result is at least 1 even if the trap is already in the wanted
    // state.
    for (int i = 1; i <= limit; ++i) {
      Steps(1);
      if (trap.IsOn() == on) return i;
    }
    return -1;
  }
  // Belongs to the trap made last; each MakeTrap call overwrites it.
  eng::Animator* animator = nullptr;
};

TEST_F(TrapTest, SwitchingWaitsItsDelaysAndARunningDelayEndsInTheLatestState) {
  struct Case {
    float on, off;
    int stepsOn, stepsOff;
  };
  // Step counts are the delays divided by 0.02: 0.1 s gives 5 and 0.06 s gives 3. A delay of 0
  // still counts 1, the least StepsUntil can return.
  const Case cases[] = {{0.1f, 0.06f, 5, 3}, {0, 0, 1, 1}, {0.2f, 0.02f, 10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.on << " / " << c.off);
    DamageAreaTrap& trap = MakeTrap<DamageAreaTrap>([&](DamageAreaTrap& t) {
      t._activationDelay = c.on;
      t._deactivationDelay = c.off;
    });
    // Delays end on the first step at or past them (float sums may take one step more).
    trap.Switch(true);
    const int on = StepsUntil(trap, true);
    EXPECT_GE(on, c.stepsOn);
    EXPECT_LE(on, c.stepsOn + 1);
    EXPECT_TRUE(animator->GetBool("On"));
    trap.Switch(false);
    const int off = StepsUntil(trap, false);
    EXPECT_GE(off, c.stepsOff);
    EXPECT_LE(off, c.stepsOff + 1);
    EXPECT_FALSE(animator->GetBool("On"));
    eng::Destroy(trap.Owner());
    Frames(1);
  }

  // An "on" then an "off" during the same delay: the delay is not restarted and ends off.
  DamageAreaTrap& trap = MakeTrap<DamageAreaTrap>([](DamageAreaTrap& t) { t._activationDelay = 0.1f; });
  // The off arrives 0.04 s into the 0.1 s delay. The search then covers another 20 steps, 0.4 s,
  // far past the delay's end, so -1 is the wanted result: the trap never came on.
  trap.Switch(true);
  Steps(2);
  trap.Switch(false);
  EXPECT_EQ(StepsUntil(trap, true, 20), -1);
  EXPECT_FALSE(trap.DelayRunning()) << "ended after the first delay";
}

TEST_F(TrapTest, UsesLimitTheSwitchOnsAndAnAlwaysOnTrapSpendsOneAndIgnoresOff) {
  DamageAreaTrap& limited = MakeTrap<DamageAreaTrap>([](DamageAreaTrap& t) { t._uses = 2; });
  int ons = 0, triggered = 0;
  // The event is shared by all traps, hence the comparison by address. The handler writes to
  // locals, so it is unsubscribed within the test.
  const auto token = Trap::OnTriggered.Subscribe([&](Trap& t) { triggered += &t == &limited; });
  // The first two rounds take the uses from 2 to 1 to 0 and each adds one to ons; in the third the
  // trap stays off and adds nothing.
  for (int i = 0; i < 3; ++i) {
    limited.Switch(true);
    Steps(1);
    ons += limited.IsOn();
    limited.Switch(false);
    Steps(1);
  }
  Trap::OnTriggered.Unsubscribe(token);
  EXPECT_EQ(ons, 2);
  EXPECT_EQ(triggered, 2) << "a switch-on without a use left is no trigger";
  EXPECT_EQ(limited.Uses(), 0);

  DamageAreaTrap& always = MakeTrap<DamageAreaTrap>([](DamageAreaTrap& t) {
    t._alwaysOn = true;
    t._uses = 1;
    t._activationDelay = 0.04f;
  });
  EXPECT_EQ(always.Uses(), 0) << "switching itself on took the only use";
  // 0.04 s is two steps, counted from the activation inside MakeTrap, as no step has run since.
  EXPECT_EQ(StepsUntil(always, true), 2);
  always.Switch(false);
  Steps(10);
  EXPECT_TRUE(always.IsOn());

  DamageAreaTrap& spent = MakeTrap<DamageAreaTrap>([](DamageAreaTrap& t) {
    t._alwaysOn = true;
    t._uses = -1;  // unlimited
  });
  EXPECT_TRUE(spent.InfiniteUses());
  EXPECT_EQ(StepsUntil(spent, true), 1);
}

TEST_F(TrapTest, WithForcedActivationAnOffDuringTheSwitchOnWaitsUntilItIsOn) {
  for (bool forced : {true, false}) {
    SCOPED_TRACE(forced ? "forced" : "not forced");
    DamageAreaTrap& trap = MakeTrap<DamageAreaTrap>([&](DamageAreaTrap& t) {
      t._forceActivation = forced;
      t._activationDelay = 0.1f;
      t._deactivationDelay = 0.06f;
    });
    trap.Switch(true);
    Steps(2);
    trap.Switch(false);  // stepped off the plate at once
    // The off comes after 2 of the 5 steps that make up 0.1 s. When forced, the remaining 3 bring
    // the trap on, and only then does the off delay of 0.06 s start, another 3 steps. Otherwise
    // the running delay simply ends off.
    if (forced) {
      EXPECT_TRUE(trap.PostponeDeactivation());
      EXPECT_EQ(StepsUntil(trap, true), 3) << "it still comes on";
      EXPECT_EQ(StepsUntil(trap, false), 3) << "and goes off after its own delay";
    } else {
      EXPECT_EQ(StepsUntil(trap, true, 20), -1);
    }
    eng::Destroy(trap.Owner());
    Frames(1);
  }
}

TEST_F(TrapTest, ItHitsEachTargetInReachOncePerSwitchOnOrAtItsFrequency) {
  // The trap at the origin reaches 1 unit, so the two characters at 0.5 are inside and the one at
  // 4 is outside.
  Character& near = MakeCharacter({0.5f, 0, 0});
  Character& hero = MakeCharacter({-0.5f, 0, 0}, true);
  Character& far = MakeCharacter({4, 0, 0});
  int nearHits = 0, heroHits = 0, farHits = 0;
  near.OnDamage.Subscribe([&](Character*, const auto&) { ++nearHits; });
  hero.OnDamage.Subscribe([&](Character*, const auto&) { ++heroHits; });
  far.OnDamage.Subscribe([&](Character*, const auto&) { ++farHits; });
  DamageAreaTrap& trap = MakeTrap<DamageAreaTrap>();
  trap.Switch(true);
  Steps(20);
  EXPECT_EQ(nearHits, 1) << "once while it stays on";
  EXPECT_EQ(heroHits, 1) << "a trap has no team: the hero is hurt too";
  EXPECT_EQ(farHits, 0);
  trap.Switch(false);
  Steps(2);
  EXPECT_TRUE(trap.HitsRecord().empty()) << "going off forgets the hits";
  trap.Switch(true);
  Steps(5);
  EXPECT_EQ(nearHits, 2) << "a new switch-on hits again";

  // No limit per target: one hit every _hitsFrequency seconds.
  trap.Switch(false);
  Steps(2);
  // Zero lifts the limit per target, leaving the frequency to space the hits. The trap takes both
  // values while active, at its next switch-on.
  trap._hitData._hitsPerTarget = 0;
  trap._hitData._hitsFrequency = 0.1f;
  nearHits = 0;
  trap.Switch(true);
  Steps(25);  // 0.5 s on
  // 0.5 s holds five intervals of 0.1 s: six hits if one falls at each end, five if rounding or
  // the switching step costs one. With the two earlier hits that is at most eight of 10 damage,
  // under the fixture's 100 health.
  EXPECT_GE(nearHits, 5);
  EXPECT_LE(nearHits, 6);
}

TEST_F(TrapTest, ARailBladeRestsMovesAndComesBackAndStopsWhereItIsWhenSwitchedOff) {
  RailTrap& rail = MakeTrap<RailTrap>([this](RailTrap& t) {
    eng::Transform& self = t.GetTransform();
    eng::SceneObject& start = scene().CreateObject("Start", &self);
    eng::SceneObject& end = scene().CreateObject("End", &self);
    end.GetTransform().SetLocalPosition({2, 0, 0});
    eng::SceneObject& blade = scene().CreateObject("Blade", &self);
    // Starts off the rail on purpose, so that the jump to the start point shows in both x and z.
    blade.GetTransform().SetLocalPosition({1, 0, 5});
    t._startingPoint = eng::ObjectRef<eng::Transform>(&start.GetTransform());
    t._endPoint = eng::ObjectRef<eng::Transform>(&end.GetTransform());
    t._movingPart = eng::ObjectRef<eng::Transform>(&blade.GetTransform());
    t._damageOrigin = t._movingPart;
    t._movingSpeed = 4;
    t._moveDelay = 0.1f;
  });
  eng::Transform& blade = *rail._movingPart;
  rail.Switch(true);
  Steps(1);
  ASSERT_TRUE(rail.IsOn());
  EXPECT_NEAR(blade.Position().x, 0, 1e-5f) << "it jumps to the start";
  EXPECT_NEAR(blade.Position().z, 0, 1e-5f);
  // Four steps since the switch, 0.08 s, are still inside the rest of 0.1 s.
  Steps(3);
  EXPECT_NEAR(blade.Position().x, 0, 1e-5f) << "resting 0.1 s at the start";
  int steps = 0;
  while (blade.Position().x == 0 && steps++ < 10) Steps(1);
  EXPECT_LE(steps, 2) << "then it moves";
  // One step covers 4 * 0.02 = 0.08 units. The count may include a step of resting, so the
  // tolerance is just over one step.
  EXPECT_NEAR(blade.Position().x, 0.08f * steps, 0.09f) << "at 4 units per second";
  // Arrival is read from the target, which turns back to the start point when the blade snaps to
  // the end. Twenty steps cover 1.6 units, so the blade is some 0.3 short of the end at 2 when it
  // snaps.
  steps = 0;
  while (rail.TargetPoint() != rail._startingPoint.Get() && steps++ < 40) Steps(1);
  EXPECT_NEAR(steps, 20, 2) << "about 1.7 units later it is near enough to snap";
  EXPECT_NEAR(blade.Position().x, 2, 1e-5f);
  Steps(3);
  EXPECT_NEAR(blade.Position().x, 2, 1e-5f) << "resting at the end";
  // Thirteen steps after arrival, 0.26 s, leave about 0.16 s of travel once the rest is over:
  // roughly 0.6 units, so the blade is caught between the two points.
  Steps(10);
  const float back = blade.Position().x;
  EXPECT_LT(back, 2) << "on its way back";
  EXPECT_GT(back, 0);
  rail.Switch(false);
  Steps(10);
  EXPECT_FALSE(rail.IsOn());
  EXPECT_FLOAT_EQ(blade.Position().x, back) << "off: it stays where it is";
}

TEST_F(TrapTest, APlateKeepsItsTrapsOnUntilTheLastBodyHasLeft) {
  DamageAreaTrap& trap = MakeTrap<DamageAreaTrap>();
  eng::SceneObject& o = scene().CreateObject("Plate");
  o.SetActive(false);
  o.SetLayer(14);
  o.GetTransform().SetPosition({0, 1, 0});  // clear of the floor
  o.AddComponent<eng::BoxCollider>();
  o.AddComponent<eng::RigidBody>();
  TrapSwitch& plate = o.AddComponent<TrapSwitch>();
  plate._connectedTraps = {eng::ObjectRef<Trap>(&trap)};
  o.SetActive(true);
  // The test set neither property: the switch turns its own collider into a trigger and its body
  // kinematic.
  EXPECT_TRUE(o.GetComponent<eng::BoxCollider>()->IsTrigger());
  EXPECT_TRUE(o.GetComponent<eng::RigidBody>()->IsKinematic());

  // Bodies begin 6 units from the plate, and are later moved by setting their position; the plate
  // notices arrivals and departures in the steps that follow.
  auto body = [this](const char* name) -> eng::Transform& {
    eng::SceneObject& b = scene().CreateObject(name);
    b.GetTransform().SetPosition({6, 1, 0});
    b.AddComponent<eng::SphereCollider>().SetRadius(0.3f);
    return b.GetTransform();
  };
  eng::Transform& a = body("A");
  eng::Transform& b = body("B");
  Steps(2);
  EXPECT_EQ(plate.Switchers(), 0u);
  a.SetPosition({0, 1, 0});
  b.SetPosition({0.2f, 1, 0});
  Steps(2);
  EXPECT_EQ(plate.Switchers(), 2u);
  EXPECT_TRUE(trap.IsOn());
  // The count goes from 2 to 1 here and the trap must not react; only the fall to 0 further down
  // switches it off.
  a.SetPosition({6, 1, 0});
  Steps(3);
  EXPECT_EQ(plate.Switchers(), 1u);
  EXPECT_TRUE(trap.IsOn()) << "one body is still on the plate";
  b.SetPosition({6, 1, 3});
  Steps(2);
  EXPECT_EQ(plate.Switchers(), 0u);
  EXPECT_FALSE(trap.IsOn());
}

}  // namespace
}  // namespace props::test
