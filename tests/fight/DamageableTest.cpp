/*
 * Checks how a Damageable ties its collider to the game manager's lookup and relays hits to its
 * listeners. Lookup follows the enabled state: disabling removes the entry and enabling restores
 * it. The fixture adds a physics system to the fight scene that both tests build on.
 */
#include "FightTestSupport.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "fight/Damageable.h"

namespace Bravik::FightSystem::test {
namespace {

class DamageableTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    engine().AddSystem(&physics);
  }
  eng::PhysicsSystem physics;
};

TEST_F(DamageableTest, RegistersUnderItsColliderWhileEnabledAndPassesHitsOn) {
  eng::SceneObject& crate = scene().CreateObject("Crate");
  // The collider has to be there before the Damageable is added, because one added afterwards is
  // not picked up.
  const eng::BoxCollider& box = crate.AddComponent<eng::BoxCollider>();
  Damageable& d = crate.AddComponent<Damageable>();
  EXPECT_EQ(_manager->GetDamageable(&box), &d);
  EXPECT_EQ(d.GetCollider(), &box);

  int hits = 0;
  float damage = 0;
  d.OnDamage.Subscribe([&](Character* origin, const HitData& hit) {
    EXPECT_EQ(origin, nullptr);
    ++hits;
    damage = hit._damage;
  });
  HitData hit;
  hit._damage = 7;
  d.Damage(nullptr, hit);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(damage, 7);

  d.SetEnabled(false);
  EXPECT_EQ(_manager->GetDamageable(&box), nullptr);
  d.SetEnabled(true);
  EXPECT_EQ(_manager->GetDamageable(&box), &d);
}

TEST_F(DamageableTest, WithoutAColliderNothingIsRegistered) {
  eng::SceneObject& post = scene().CreateObject("Post");
  Damageable& d = post.AddComponent<Damageable>();
  EXPECT_EQ(d.GetCollider(), nullptr);
  d.Damage(nullptr, HitData());  // no listener: nothing happens
  post.AddComponent<eng::BoxCollider>();
  // Switching off and on would register a known collider again, so this shows that enabling does
  // not repeat the search.
  d.SetEnabled(false);
  d.SetEnabled(true);
  EXPECT_EQ(_manager->GetDamageable(post.GetComponent<eng::BoxCollider>()), nullptr);  // found once, at first enable
}

}  // namespace
}  // namespace Bravik::FightSystem::test
