/*
 * Covers the life of an item lying in the world: launched, bouncing, settling, glowing, picked up
 * by touch or by interaction, pooled, or cleared for a new level. SetItem gives a pickable its
 * item and an optional launch velocity, and while it has forces no pick is accepted. Some tests
 * build pickables by hand and call the touch and interact methods directly; others drop an item so
 * that its template, the pool and the manager's registry take part. Health pickables go through
 * the same steps but heal instead of filling the inventory.
 */
#include "dungeon/props/PickableItem.h"
#include "dungeon/LevelPrefabSticher.h"
#include "dungeon/props/HealthPickable.h"
#include "dungeon/props/PropsFixture.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "fight/Health.h"
#include "progression/ArmorItem.h"
#include "progression/WeaponItem.h"
#include "support/TempContent.h"

#include <cmath>

namespace props::test {
namespace {

// A pickable in the terrain scene: a trigger sphere of radius 0.25 on the interactable layer.
class PickableItemTest : public PropsTest {
 protected:
  // T can be a derived pickable, such as HealthPickable, which then gets the same collider and
  // layer.
  template <class T = PickableItem>
  T& MakePickable(const eng::Vec3& at) {
    eng::SceneObject& o = scene().CreateObject("Pickable");
    o.SetActive(false);
    o.SetLayer(kInteractable);
    // The position is set before activation because a pickable takes the place where it is enabled
    // as its first base point.
    o.GetTransform().SetPosition(at);
    eng::SphereCollider& sphere = o.AddComponent<eng::SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(0.25f);
    T& p = o.AddComponent<T>();
    o.SetActive(true);
    return p;
  }

  InventoryItem key;
  WeaponItem sword;
};

TEST_F(PickableItemTest, ALaunchedPickableBouncesOnceAtHalfSpeedThenSettlesAndOnlyThenCanBePicked) {
  _setup._pickableSettings._maxBounces = 1;
  _setup._pickableSettings._bounciness = 0.5f;
  // Without drag, gravity alone changes the speed in flight, which lets the landing speed below be
  // worked out exactly.
  _setup._pickableSettings._forcesDrag = 0;
  Character& hero = MakeCharacter({0, 0, 0}, true);
  PickableItem& p = MakePickable({0, 1, 0});
  p.SetItem(&key, {0, 4, 0});
  ASSERT_TRUE(p.HaveForces());

  // Touch and interaction while it flies are both refused.
  p.OnTriggerEnter(*hero.CharacterCollider());
  p.Interact(&hero);
  EXPECT_TRUE(p.Owner().ActiveSelf());
  EXPECT_EQ(hero.Inventory().GetItemAmount(&key), 0);

  float landingSpeed = 0;
  float previousVy = 0;
  int steps = 0;
  // The step that lands also reverses the velocity, so the speed from before each step is kept.
  // The cap of 500 steps, 10 s of play, is shared with the settling loop and ends the test if the
  // item never lands.
  while (p.Bounces() == 0 && steps++ < 500) {
    previousVy = p.Velocity().y;
    Steps(1);
  }
  ASSERT_EQ(p.Bounces(), 1) << "it landed";
  // The landing step still adds gravity before the bounce. With gravity at -9.81 and a previous
  // speed of -5, the item lands at 5 + 9.81 * 0.02 = 5.196 and must leave at 2.598.
  landingSpeed = -(previousVy + eng::Physics::Gravity().y * 0.02f);
  EXPECT_NEAR(p.Velocity().y, landingSpeed * 0.5f, 1e-3f) << "bounced back with half its vertical speed";
  EXPECT_TRUE(p.HaveForces());
  while (p.HaveForces() && steps++ < 500) Steps(1);
  EXPECT_FALSE(p.HaveForces()) << "the second landing settles it";
  EXPECT_EQ(p.Bounces(), 1);
  EXPECT_NEAR(p.GetTransform().Position().y, 0.25f, 1e-3f) << "resting its radius above the floor";

  // The reference turns false once its object is destroyed, so it can be tested after the pick,
  // when p itself may no longer be used.
  const eng::Ref<eng::SceneObject> object(&p.Owner());
  p.Interact(&hero);
  EXPECT_EQ(hero.Inventory().GetItemAmount(&key), 1);
  Frames(1);
  EXPECT_FALSE(object) << "picked: gone";
}

TEST_F(PickableItemTest, TheGlowAndGroundPointFollowTheItemKindAndItsEffectsFlag) {
  GameSetup::EquipmentLevel level;
  eng::test::TempContent content;
  content.Write("glow.json", R"({"name": "Glow"})");
  const eng::Template* glow = eng::Assets::LoadTemplate("glow.json");
  ASSERT_NE(glow, nullptr);
  level._pickableParticles = eng::TemplateRef(glow);
  _setup._equipmentLevelSettings._levels = {level};
  ArmorItem armour;

  struct Case {
    const char* name;
    InventoryItem* item;
    bool effects;
    bool glows;
    bool newBase;
  };
  // A glow needs both a weapon or armour and the effects flag, while the move of the base to the
  // ground needs the flag alone. That is why the plain item gets a new base but no glow.
  const Case cases[] = {
      {"weapon with effects", &sword, true, true, true},
      {"armour with effects", &armour, true, true, true},
      {"plain item with effects", &key, true, false, true},
      {"weapon without effects", &sword, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before SetItem, which acts on the flag. The items are shared between cases, so each case
    // must write it.
    c.item->_showParticleEffects = c.effects;
    PickableItem& p = MakePickable({1, 2, 1});
    p.SetItem(c.item);
    EXPECT_EQ(p.ParticlesInstance() != nullptr, c.glows);
    // The pickable is enabled at a height of 2 and the floor's top is at 0, so the two outcomes
    // are easy to tell apart.
    const float expectedBase = c.newBase ? 0 : 2;  // the ground under it, or where it was enabled
    EXPECT_NEAR(p.Base().y, expectedBase, 1e-3f);
    if (c.glows) {
      EXPECT_NEAR(p.ParticlesInstance()->GetTransform().Position().y, 0, 1e-3f);
    }
    p.Despawn();
    Frames(1);
  }
}

TEST_F(PickableItemTest, TouchPicksOnlyWithAutoPickupAndPlayerOnlyKeepsOthersAway) {
  Character& hero = MakeCharacter({0, 0, 0}, true);
  Character& enemy = MakeCharacter({5, 0, 0});
  struct Case {
    bool autoPickup;
    bool playerOnly;
    bool byHero;
    bool picked;
  };
  // Without auto pickup a touch does nothing, even for the hero. With it anyone picks the item up,
  // unless it is for the player only, and then the enemy's touch leaves it lying.
  const Case cases[] = {
      {false, false, true, false}, {true, false, true, true}, {true, false, false, true},
      {true, true, false, false},  {true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "auto " << c.autoPickup << " player only " << c.playerOnly << " hero "
                                    << c.byHero);
    Character& toucher = c.byHero ? hero : enemy;
    // The characters keep what they picked in earlier cases, so the gain is measured and not the
    // total.
    const int before = toucher.Inventory().GetItemAmount(&key);
    // Away from both characters, so the touch comes from the direct call below and not from the
    // physics.
    PickableItem& p = MakePickable({10, 0.25f, 10});
    p._autoPickup = c.autoPickup;
    p._playerOnly = c.playerOnly;
    p.SetItem(&key);
    const eng::Ref<eng::SceneObject> object(&p.Owner());
    p.OnTriggerEnter(*toucher.CharacterCollider());
    Frames(1);
    EXPECT_EQ(!object, c.picked);
    EXPECT_EQ(toucher.Inventory().GetItemAmount(&key) - before, c.picked ? 1 : 0);
    // An item that was not picked is taken away here, so it cannot remain for the next case.
    if (object) p.Despawn();
    Frames(1);
  }
}

TEST_F(PickableItemTest, ADroppedItemComesOutOfItsPooledTemplateCarryingTheItemAndIsReused) {
  eng::test::TempContent content;
  content.Write("pickable.json", R"({"name": "Pickable", "layer": 9, "components": [
      {"type": "SphereCollider", "_isTrigger": true, "_radius": 0.25}, {"type": "PickableItem"}],
    "children": [{"name": "Mesh", "components": [{"type": "MeshRenderer", "_mesh": 1}]}]})");
  content.Write("broken.json", R"({"name": "NotAPickable"})");
  sword._pickableObject._path = "pickable.json";
  sword._pickableMesh = 2;
  sword._pickableScale = 0.5f;
  Character& hero = MakeCharacter({0, 0, 0}, true);

  // A drop at x = 2 lies as far from the hero as the fixture's interaction range of 2, and with no
  // velocity it can be picked at once.
  sword.Drop(eng::Vec3(2, 0.25f, 0), eng::Vec3(0));
  std::vector<PickableItem*> live;
  engine().FindObjectsOfType(live);
  ASSERT_EQ(live.size(), 1u);
  PickableItem& p = *live[0];
  EXPECT_EQ(p.Item(), &sword);
  EXPECT_EQ(manager->GetPickable(&p.GetTransform()), &p) << "registered under its own transform";
  EXPECT_EQ(manager->GetInteractable(&p.GetTransform()), &p);
  EXPECT_FLOAT_EQ(p.GetTransform().LocalScale().x, 0.5f);

  hero.Interact();  // the hero uses what is in reach
  Frames(1);
  EXPECT_EQ(hero.Inventory().Weapon(), &sword) << "a weapon is equipped";
  // Picking switches a pooled copy off instead of destroying it, so p stays valid and the second
  // drop can be compared with it.
  EXPECT_FALSE(p.Owner().ActiveSelf()) << "back in its pool";

  sword.Drop(eng::Vec3(-2, 0.25f, 0), eng::Vec3(0));
  EXPECT_TRUE(p.Owner().ActiveSelf()) << "the pooled copy is reused";
  // The reused copy has to be in the registry again, or the manager could not find it for an
  // interaction.
  EXPECT_EQ(manager->GetPickable(&p.GetTransform()), &p);

  // This template loads but holds no pickable component, so the drop has to report it instead of
  // handing over the item.
  key._pickableObject._path = "broken.json";
  eng::LogCapture log;
  key.Drop(eng::Vec3(0), eng::Vec3(0));
  EXPECT_TRUE(log.Contains("has no PickableItem"));
}

TEST_F(PickableItemTest, AHealthPickableHealsWhoeverPicksItOnceAndNotWhileInFlight) {
  Character& hero = MakeCharacter({0, 0, 0}, true);
  hero.GetHealth().SetHealth(100, 40);
  HealthPickable& p = MakePickable<HealthPickable>({0, 0.25f, 0});
  p._healAmount = 25;
  p._autoPickup = true;
  // No item is needed to launch it; the velocity alone puts it in flight.
  p.SetItem(nullptr, {0, 3, 0});
  p.OnTriggerEnter(*hero.CharacterCollider());
  p.Interact(&hero);
  EXPECT_FLOAT_EQ(hero.GetHealth().CurrentHealth(), 40) << "flying: no pick, no heal";
  int steps = 0;
  while (p.HaveForces() && steps++ < 300) Steps(1);
  p.Interact(&hero);
  // One heal gives 40 + 25 = 65, below the maximum of 100, so nothing is cut off. A second heal
  // would show as 90.
  EXPECT_FLOAT_EQ(hero.GetHealth().CurrentHealth(), 65);
}

TEST_F(PickableItemTest, PickablesLeftLyingAreRemovedWhenTheNextLevelIsBuilt) {
  auto& generator = scene().CreateObject("Generator").AddComponent<LevelGeneration::LevelPrefabSticher>();
  generator.SetEnabled(false);  // no level of its own in this test
  PickableItem& lying = MakePickable({1, 0.25f, 1});
  lying.SetItem(&key);
  PickableItem& away = MakePickable({3, 0.25f, 1});
  away.SetItem(&key);
  away.Owner().SetActive(false);  // switched off: it listens no more
  const eng::Ref<eng::SceneObject> lyingObject(&lying.Owner());
  const eng::Ref<eng::SceneObject> awayObject(&away.Owner());
  // The event is raised by hand, since the disabled generator builds nothing itself.
  generator.OnLevelGenerated.Invoke();
  Frames(1);
  EXPECT_FALSE(lyingObject);
  EXPECT_TRUE(awayObject);
}

}  // namespace
}  // namespace props::test
