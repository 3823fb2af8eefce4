/*
 * Drives a chest from Idle through Opening to Despawning by stepping simulated time, 0.02 s a
 * step. A character interacts with the chest, and the tests then read its state, the lid's
 * animator and the pickable items in the scene. Loot, the required key, the prompt and an empty
 * roll each get a test. The loot is spawned from a prefab in temporary content, which SetUp writes
 * before a chest can open. The sword and the key are plain objects of the fixture, told apart by
 * address.
 */
#include "dungeon/props/Chest.h"
#include "dungeon/props/PickableItem.h"
#include "dungeon/props/PropsFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "progression/WeaponItem.h"
#include "support/TempContent.h"
#include "ui/MessagesManager.h"
#include "ui/UIPanel.h"

#include <vector>

namespace props::test {
namespace {

class ChestTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    content = std::make_unique<eng::test::TempContent>();
    // Layer 9 is kInteractable, which the fixture enters in the setup as the interactable layer;
    // the first test picks the item up through hero.Interact().
    content->Write("pickable.json", R"({"name": "Pickable", "layer": 9, "components": [
        {"type": "SphereCollider", "_isTrigger": true, "_radius": 0.25}, {"type": "PickableItem"}]})");
    sword._name = "Sword";
    sword._pickableObject._path = "pickable.json";
    key._name = "Key";
  }
  void TearDown() override {
    content.reset();
    PropsTest::TearDown();
  }

  // A chest at (2, 0, 0) that opens without asking unless `ask`.
  Chest& MakeChest(const InventoryItem* loot, bool ask = false) {
    eng::SceneObject& o = scene().CreateObject("Chest");
    // Inactive until every field is set, because the chest acts on its fields when activated: in
    // the last test the roll has replaced _item by then.
    o.SetActive(false);
    o.GetTransform().SetPosition({2, 0, 0});
    eng::SceneObject& lid = scene().CreateObject("Lid", &o.GetTransform());
    lidAnimator = &lid.AddComponent<eng::Animator>();
    Chest& chest = o.AddComponent<Chest>();
    chest._item = eng::AssetRef<InventoryItem>(loot);
    chest._ads = ask;
    chest._showMessage = ask;
    chest._openAnimationDelay = 0.1f;
    chest._lootDelay = 0.2f;
    chest._despawnDelay = 0.3f;
    chest._spawnItemForce = {1, 3};
    o.SetActive(true);
    return chest;
  }
  std::vector<PickableItem*> Pickables() {
    std::vector<PickableItem*> out;
    engine().FindObjectsOfType(out);
    return out;
  }

  std::unique_ptr<eng::test::TempContent> content;
  WeaponItem sword;
  InventoryItem key;
  // Lid of the chest made last; the scene owns it.
  eng::Animator* lidAnimator = nullptr;
};

TEST_F(ChestTest, OpeningAnimatesSpillsTheLootWhichThePickerGetsAndTheChestGoes) {
  Character& hero = MakeCharacter({0, 0, 0}, true);
  Chest& chest = MakeChest(&sword);
  chest.Interact(&hero);
  EXPECT_EQ(chest.State(), Chest::state::Opening);
  // Both delays count from the interaction. Six steps make 0.12 s, past the animation delay of 0.1
  // s; eleven make 0.22 s, past the loot delay of 0.2 s. Run one after the other, they would bring
  // the loot only at 0.3 s.
  Steps(4);  // 0.08 s
  EXPECT_FALSE(lidAnimator->GetBool("Open"));
  Steps(2);
  EXPECT_TRUE(lidAnimator->GetBool("Open")) << "the lid opens after the animation delay";
  EXPECT_TRUE(Pickables().empty()) << "no loot before the loot delay";
  Steps(5);
  ASSERT_EQ(chest.State(), Chest::state::Despawning);
  EXPECT_FALSE(lidAnimator->GetBool("Open"));
  ASSERT_EQ(Pickables().size(), 1u);
  PickableItem& loot = *Pickables()[0];
  EXPECT_EQ(loot.Item(), &sword);
  EXPECT_TRUE(loot.HaveForces()) << "it flies out";
  EXPECT_GT(loot.Velocity().y, 0);

  chest.Interact(&hero);
  EXPECT_EQ(chest.State(), Chest::state::Despawning) << "an opened chest asks nothing more";
  // At most 300 steps, or 6 s, so an item that never settles fails the assertion instead of
  // hanging the test. The check on the chest relies on the flight outlasting the despawn delay of
  // 0.3 s.
  int steps = 0;
  while (loot.HaveForces() && steps++ < 300) Steps(1);
  ASSERT_FALSE(loot.HaveForces());
  EXPECT_FALSE(scene().Find("Chest")) << "removed after its despawn delay";

  // The offset equals the collider radius in pickable.json, which keeps the item well inside the
  // interaction range of 2.
  hero.GetTransform().SetPosition(loot.GetTransform().Position() - eng::Vec3(0, 0.25f, 0));
  Steps(1);
  hero.Interact();
  EXPECT_EQ(hero.Inventory().Weapon(), &sword);
}

TEST_F(ChestTest, AKeyChestOpensOnlyWithTheKeyAndUsesItUp) {
  Character& hero = MakeCharacter({0, 0, 0}, true);
  int opened = 0, keysAdded = 0;
  // OnOpened is static and the handler writes to locals of this test, so it has to be unsubscribed
  // before they go.
  const auto openToken = Chest::OnOpened.Subscribe([&](Chest&) { ++opened; });
  const auto keyToken = hero.Inventory().OnItemAdded.Subscribe([&](const InventoryItem* i) { keysAdded += i == &key; });
  for (int keys : {0, 2}) {
    SCOPED_TRACE(testing::Message() << keys << " keys");
    opened = keysAdded = 0;
    for (int i = 0; i < keys; ++i) hero.Inventory().AddItem(&key);
    EXPECT_EQ(keysAdded, keys);
    Chest& chest = MakeChest(nullptr);
    // Set after activation, which is early enough because the key is looked for during Interact.
    chest._requiredItem = eng::AssetRef<InventoryItem>(&key);
    chest._lockedMessage = "Locked";
    chest.Interact(&hero);
    EXPECT_EQ(chest.State(), keys > 0 ? Chest::state::Opening : Chest::state::Idle);
    EXPECT_EQ(hero.Inventory().GetItemAmount(&key), keys > 0 ? keys - 1 : 0);
    EXPECT_EQ(opened, keys > 0 ? 1 : 0) << "a locked chest does not count as opened";
    eng::Destroy(chest.Owner());
    Frames(1);
  }
  Chest::OnOpened.Unsubscribe(openToken);
  hero.Inventory().OnItemAdded.Unsubscribe(keyToken);
}

TEST_F(ChestTest, ThePromptPausesAndEachAnswerResumes) {
  Character& hero = MakeCharacter({0, 0, 0}, true);
  auto& messages = scene().CreateObject("Messages").AddComponent<Bravik::UI::MessagesManager>();
  Chest& chest = MakeChest(&sword, true);

  // The order of answers matters: cancelling and the failed advert leave the chest Idle, so it can
  // ask again, while confirming opens it and must come last.
  chest.Interact(&hero);
  EXPECT_TRUE(manager->GamePaused());
  EXPECT_EQ(eng::Time::TimeScale(), 0);
  messages.Cancel();
  EXPECT_FALSE(manager->GamePaused());
  EXPECT_EQ(chest.State(), Chest::state::Idle) << "cancelled: still closed";

  // No advertising network in the test: the advert fails at once and the chest stays shut.
  chest.Interact(&hero);
  messages.Alternate();
  EXPECT_FALSE(manager->GamePaused());
  EXPECT_EQ(chest.State(), Chest::state::Idle);

  chest.Interact(&hero);
  messages.Confirm();
  EXPECT_FALSE(manager->GamePaused());
  EXPECT_EQ(chest.State(), Chest::state::Opening);
}

TEST_F(ChestTest, AnEmptyRollStillOpensAndGoesWithoutLoot) {
  content->Write("nothing.json", R"({"type": "RandomChanceItemClass", "_spawnChance": 0, "_chances": []})");
  const auto* nothing = eng::Assets::Load<Bravik::Tools::RandomChanceItemClass>("nothing.json");
  ASSERT_NE(nothing, nullptr);
  // Built by hand because MakeChest activates the chest before returning, too late to set
  // _itemChances.
  eng::SceneObject& o = scene().CreateObject("Chest");
  o.SetActive(false);
  Chest& chest = o.AddComponent<Chest>();
  chest._itemChances = eng::AssetRef<Bravik::Tools::RandomChanceItemClass>(nothing);
  chest._ads = chest._showMessage = false;
  chest._item = eng::AssetRef<InventoryItem>(&sword);  // replaced by the roll
  o.SetActive(true);
  EXPECT_EQ(chest.Item(), nullptr);
  Character& hero = MakeCharacter({0, 0, 0}, true);
  chest.Interact(&hero);
  Steps(3);
  EXPECT_EQ(chest.State(), Chest::state::Despawning);
  Steps(60);
  EXPECT_FALSE(scene().Find("Chest"));
  EXPECT_TRUE(Pickables().empty());
}

}  // namespace
}  // namespace props::test
