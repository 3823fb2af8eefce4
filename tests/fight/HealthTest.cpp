#include "FightTestSupport.h"

#include "engine/core/Time.h"
#include "fight/GenericHealth.h"
#include "fight/UnitHealth.h"
#include "support/StatBlock.h"

#include <cmath>
#include <vector>

namespace Bravik::FightSystem::test {
namespace {

using eng::test::StatBlock;

// Stands in for the character: counts shield breaks.
class Owner final : public eng::Component, public IHealthOwner {
 public:
  void BreakShield() override { ++breaks; }
  int breaks = 0;
};

class HealthTest : public FightTest {
 protected:
  template <class H>
  H& Make(float health, float shield) {
    eng::SceneObject& o = scene().CreateObject("Fighter");
    // Added before the health component, so an owner is already on the object when the health
    // looks for one.
    owner = &o.AddComponent<Owner>();
    H& h = o.AddComponent<H>();
    h.SetStats(StatBlock{.health = health, .shield = shield, .shieldRecoveryDelay = 2, .shieldRecoverySpeed = 1,
                         .damage = 1}, true);
    // Has to follow SetStats: SetShield clamps to the maximum shield, and that maximum comes from
    // the stats.
    h.SetShield(shield);
    // Subscribed last, so nothing the setup above announces ends up in the lists.
    h.OnLoseHealth.Subscribe([this](float amount) { lost.push_back(amount); });
    h.OnHeal.Subscribe([this](float amount) { healed.push_back(amount); });
    return h;
  }

  Owner* owner = nullptr;
  std::vector<float> lost, healed;
};

TEST_F(HealthTest, GenericShieldTakesTheWholeHitAndBreaksThenHealthTakesTheNext) {
  GenericHealth& h = Make<GenericHealth>(20, 5);
  EXPECT_EQ(h.Character(), owner);
  h.Damage(12);
  EXPECT_EQ(h.Shield(), 0);
  EXPECT_EQ(h.CurrentHealth(), 20);  // what went beyond the shield is lost
  EXPECT_EQ(owner->breaks, 1);
  EXPECT_TRUE(lost.empty());
  EXPECT_FALSE(h.HaveShield());
  EXPECT_EQ(h.PercentShield(), 0);

  // With the shield at 0 the same hit reaches health: 20 - 12 = 8, and 8 / 20 is the 0.4 below.
  // The break count stays at 1 because a shield that is already down does not break again.
  h.Damage(12);
  EXPECT_EQ(h.CurrentHealth(), 8);
  EXPECT_EQ(lost, std::vector<float>{12});
  EXPECT_EQ(owner->breaks, 1);
  EXPECT_FLOAT_EQ(h.PercentHealth(), 0.4f);
}

TEST_F(HealthTest, GenericShieldThatSurvivesDoesNotBreak) {
  GenericHealth& h = Make<GenericHealth>(20, 5);
  h.Damage(3);
  EXPECT_EQ(h.Shield(), 2);
  EXPECT_FLOAT_EQ(h.PercentShield(), 0.4f);
  EXPECT_EQ(owner->breaks, 0);
}

TEST_F(HealthTest, UnitHealthLosesOneUnitWhateverTheDamage) {
  UnitHealth& h = Make<UnitHealth>(3, 0);
  // The event reports the one unit taken, not the 1000 asked for. A hit of 0.1 costs a whole unit
  // as well, so three hits of any of these sizes use up 3 units.
  h.Damage(1000);
  EXPECT_EQ(h._health, 2);
  EXPECT_EQ(lost, std::vector<float>{1});
  EXPECT_FLOAT_EQ(h.PercentHealth(), 2.0f / 3.0f);
  h.Damage(0.1f);
  h.Damage(5);
  EXPECT_TRUE(h.Dead());
}

// Starting from a shield of 2, unit mode leaves 1 for a hit of 5 and for one of 0.25. Amount mode
// leaves 2 - 1.5 = 0.5, and a hit of 7 stops at 0 without passing the other 5 on to health.
TEST_F(HealthTest, UnitShieldSoaksOneUnitOrTheAmountAndNeverBreaksVisibly) {
  struct Case {
    bool inUnits;
    float hit;
    float shieldAfter;
  } cases[] = {{true, 5, 1}, {true, 0.25f, 1}, {false, 1.5f, 0.5f}, {false, 7, 0}};
  for (const Case& c : cases) {
    UnitHealth& h = Make<UnitHealth>(3, 2);
    h.SetShieldInUnits(c.inUnits);
    h.Damage(c.hit);
    EXPECT_FLOAT_EQ(h.Shield(), c.shieldAfter) << c.inUnits << " " << c.hit;
    EXPECT_EQ(h._health, 3);
    EXPECT_EQ(owner->breaks, 0);
  }
}

TEST_F(HealthTest, HealingStopsAtTheMaximumAndDoesNothingWhenDead) {
  GenericHealth& g = Make<GenericHealth>(10, 0);
  g.Damage(6);
  g.Heal(100);
  EXPECT_EQ(g.CurrentHealth(), 10);
  // The heal event carries the amount requested, 100, although only 6 were missing.
  EXPECT_EQ(healed, std::vector<float>{100});
  g.Damage(10);
  ASSERT_TRUE(g.Dead());
  healed.clear();
  g.Heal(5);
  EXPECT_EQ(g.CurrentHealth(), 0);
  EXPECT_TRUE(healed.empty());

  UnitHealth& u = Make<UnitHealth>(5, 0);
  u.Damage(1);
  u.Damage(1);
  u.Damage(1);
  // Three hits left 2 of 5 units. 1.9 is cut to 1, giving 3; rounding would give 4.
  u.Heal(1.9f);  // whole units only
  EXPECT_EQ(u._health, 3);
  u.RestoreHealth();
  EXPECT_EQ(u._health, 5);
}

TEST_F(HealthTest, DeathIsFinalUntilRestoreStats) {
  GenericHealth& h = Make<GenericHealth>(10, 4);
  h.Damage(4);   // breaks the shield
  // Health is not clamped at zero: 10 - 15 leaves the -5 checked below, and the later hit of 1
  // must not move it.
  h.Damage(15);  // overkill
  ASSERT_TRUE(h.Dead());
  lost.clear();
  h.Damage(1);
  EXPECT_TRUE(lost.empty());
  EXPECT_EQ(h.CurrentHealth(), -5);

  h.RestoreStats();
  EXPECT_FALSE(h.Dead());
  EXPECT_EQ(h.CurrentHealth(), 10);
  EXPECT_EQ(h.Shield(), 4);
}

TEST_F(HealthTest, SetStatsKeepsTheShieldAndAnnouncesOnceEverythingIsInPlace) {
  UnitHealth& h = Make<UnitHealth>(3, 2);
  // Starts at 0, a value the maximum cannot have here, so the check also fails if the event never
  // runs.
  float maxSeen = 0;
  h.OnSetStats.Subscribe([&](const CharacterStats& s) {
    maxSeen = h.MaxHealth();
    EXPECT_EQ(s._health, 4.7f);
  });
  // With false the current health stays at 3 while the maximum rises to 4. The same block with
  // true, further down, fills health up to 4.
  h.SetStats(StatBlock{.health = 4.7f, .shield = 6, .shieldRecoveryDelay = 3, .shieldRecoverySpeed = 2,
                       .damage = 1}, false);
  EXPECT_EQ(maxSeen, 4);  // truncated, and already set when the event ran
  EXPECT_EQ(h._health, 3);
  EXPECT_EQ(h.Shield(), 2);
  EXPECT_EQ(h.MaxShield(), 6);
  EXPECT_EQ(h._shieldRecoveryDelay, 3);
  EXPECT_EQ(h._shieldRecoverySpeed, 2);
  h.SetStats(StatBlock{.health = 4.7f, .shield = 6, .shieldRecoveryDelay = 3, .shieldRecoverySpeed = 2,
                       .damage = 1}, true);
  EXPECT_EQ(h._health, 4);
  h.SetHealth(9.9f);
  EXPECT_EQ(h._health, 4);
  h.SetShield(50);
  EXPECT_EQ(h.Shield(), 6);
}

// Runs fixed steps from t = 0, hitting at the start of the steps at `hits`; returns the end
// time of the first step that recovered shield, or -1.
float FirstRecovery(Health& h, const std::vector<float>& hits, float until) {
  const float step = eng::Time::FixedDeltaTime();
  bool recovered = false;
  h.OnShieldRecover.Subscribe([&](float) { recovered = true; });
  size_t next = 0;
  for (int i = 0; static_cast<float>(i) * step <= until; ++i) {
    // Computed from the step index instead of summed, so rounding errors do not pile up over a
    // long run.
    const float start = static_cast<float>(i) * step;
    // Half a step of slack puts a hit on the step that starts nearest to its time, even when the
    // float product falls just short of it.
    if (next < hits.size() && start + step / 2 >= hits[next]) {
      h.Damage(1);
      ++next;
    }
    // Runs after the hit of the same step, so a hit restarts the delay before any recovery is
    // tried.
    h.RecoverShield(step);
    if (recovered) return start + step;
  }
  return -1;
}

TEST_F(HealthTest, RegenerationWaitsForTheDelayAfterTheLastHit) {
  GenericHealth& h = Make<GenericHealth>(100, 10);
  h.SetStats(StatBlock{.health = 100, .shield = 10, .shieldRecoveryDelay = 2, .shieldRecoverySpeed = 4,
                       .damage = 1}, false);
  // The second hit at 1.5 restarts the 2 s delay, so recovery is due at 3.5; counting from the
  // first hit would give about 2. The result is the end of a step, hence a whole step of tolerance
  // above and only float error below.
  const float first = FirstRecovery(h, {0, 1.5f}, 10);
  EXPECT_NEAR(first, 3.5f, eng::Time::FixedDeltaTime() * 1.01f);
  EXPECT_GE(first, 3.5f - 1e-3f);
}

TEST_F(HealthTest, RegenerationRefillsABrokenShieldAtTheScaledSpeedUpToTheMaximum) {
  GenericHealth& h = Make<GenericHealth>(100, 3);
  h.SetStats(StatBlock{.health = 100, .shield = 3, .shieldRecoverySpeed = 2, .damage = 1}, false);
  h.Damage(10);
  ASSERT_EQ(h.Shield(), 0);
  std::vector<float> recovered;
  h.OnShieldRecover.Subscribe([&](float amount) { recovered.push_back(amount); });
  h.ShieldRecoverMultiplier = 1.5f;
  // Speed 2 times multiplier 1.5 times 0.5 s gives 1.5.
  h.RecoverShield(0.5f);
  EXPECT_FLOAT_EQ(h.Shield(), 1.5f);
  EXPECT_EQ(recovered, std::vector<float>{1.5f});
  // The first of these five calls reaches the maximum of 3. The other four announce nothing, so
  // the list ends with two entries.
  for (int i = 0; i < 5; ++i) h.RecoverShield(0.5f);
  EXPECT_EQ(h.Shield(), 3);
  EXPECT_EQ(recovered.size(), 2u);  // nothing more once full

  GenericHealth& off = Make<GenericHealth>(100, 3);
  off.SetStats(StatBlock{.health = 100, .shield = 3, .damage = 1}, false);
  off.Damage(10);
  off.RecoverShield(1);
  EXPECT_EQ(off.Shield(), 0);
}

TEST_F(HealthTest, RegeneratesInTheManagedPhysicsStepOnlyWhileEnabled) {
  GenericHealth& h = Make<GenericHealth>(100, 2);
  h.SetStats(StatBlock{.health = 100, .shield = 2, .shieldRecoverySpeed = 1, .damage = 1}, false);
  h.Damage(5);
  Frames(30);  // half a second of fixed steps
  // Speed 1 over half a second gives 0.5. The tolerance covers fixed steps that do not line up
  // exactly with the frames.
  EXPECT_NEAR(h.Shield(), 0.5f, 0.05f);
  h.SetEnabled(false);
  const float held = h.Shield();
  Frames(30);
  EXPECT_EQ(h.Shield(), held);
  h.SetEnabled(true);
  Frames(30);
  EXPECT_GT(h.Shield(), held);
}

}  // namespace
}  // namespace Bravik::FightSystem::test
