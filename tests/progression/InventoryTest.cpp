/*
 * Checks what picking up, wearing, dropping and deleting items does to an inventory and to its
 * wearer. Weapons and armour go into slots, while other items are counted by identity. Filling an
 * occupied slot drops the old piece through the current ItemSpawner, and the owner recomputes its
 * stats by calling back into the inventory for the worn boosts. The tests watch this from three
 * sides: the recorded spawns, the fake owner's stats and visuals, and the number of change
 * notifications. Items are held by pointer, so those in a test must live as long as the inventory
 * uses them.
 */
#include "progression/Inventory.h"

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "progression/InventoryOwner.h"
#include "progression/ItemSpawner.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bravik::FightSystem::CharacterStats;
using armorType = ArmorItem::armorType;

// A wearer that recomputes its stats the way a character does: a private record reset to its
// base and the worn boosts added into it.
class FakeOwner final : public InventoryOwner {
 public:
  struct Visual {
    eng::SceneObject* instance;
    eng::Vec3 positionOffset;
    eng::Quat rotation;
    float scale;
    int32_t stance;
  };

  eng::Vec3 DropPosition() const override { return position; }
  void UpdateStats() override {
    ++statsUpdates;
    // The reset has to come first: without it, the base and the boosts would pile up with each
    // recomputation.
    stats.ResetStats();
    stats.AddStats(base);
    if (inventory) inventory->AddEquipmentStats(stats);
  }
  void SetWeaponVisual(eng::SceneObject* instance, const eng::Vec3& positionOffset, const eng::Quat& rotation,
                       float scale, int32_t stance) override {
    visuals.push_back({instance, positionOffset, rotation, scale, stance});
  }

  eng::Vec3 position{3, 0, -2};
  // The sums in the tests start from this base, with health 100 and damage 1.
  CharacterStats base{100, 20, 0, 0, 5, 0, 0, 0, 1};
  CharacterStats stats;
  const Inventory* inventory = nullptr;
  int statsUpdates = 0;
  std::vector<Visual> visuals;
};

class RecordingSpawner final : public ItemSpawner {
 public:
  struct Spawn {
    const InventoryItem* item;
    eng::Vec3 point;
    eng::Vec3 forces;
  };
  void SpawnPickable(const eng::Template&, const InventoryItem& item, const eng::Vec3& point,
                     const eng::Vec3& forces) override {
    // The address is kept, not a copy, so that a test can check which very item was dropped.
    spawns.push_back({&item, point, forces});
  }
  std::vector<Spawn> spawns;
};

class InventoryTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _content.Write("pickable.json", R"({"name": "Pickable"})");
    _content.Write("blade.json", R"({"name": "Blade"})");
    // The current spawner is a global pointer to a member of this fixture, so TearDown clears it
    // before the fixture is destroyed.
    ItemSpawner::SetCurrent(&spawner);
    // Owner and inventory refer to each other: the inventory gets the owner when it is
    // constructed, and the owner gets the inventory here.
    owner.inventory = &inventory;
    inventory.OnInventoryChange.Subscribe([this] { ++changes; });
  }
  void TearDown() override {
    ItemSpawner::SetCurrent(nullptr);
    EngineTest::TearDown();
  }

  template <class T>
  static void Carried(T& item, const char* name) {
    item._name = name;
    // Without a pickable template a drop spawns nothing, so items that are expected in the
    // recorded spawns need this path.
    item._pickableObject._path = "pickable.json";
  }
  static WeaponItem Weapon(const char* name, float damageBoost) {
    WeaponItem w;
    Carried(w, name);
    w._statsBoost._damage = damageBoost;
    return w;
  }
  static ArmorItem Armor(const char* name, armorType type, float healthBoost) {
    ArmorItem a;
    Carried(a, name);
    a._armorType = type;
    a._statsBoost._health = healthBoost;
    return a;
  }

  eng::test::TempContent _content;
  RecordingSpawner spawner;
  FakeOwner owner;
  Inventory inventory{&owner};
  int changes = 0;
};

TEST_F(InventoryTest, SecondWeaponDropsTheFirstAtTheOwnersFeetAndOnlyTheWornBoostCounts) {
  const WeaponItem sword = Weapon("Sword", 0.5f);
  const WeaponItem axe = Weapon("Axe", 0.25f);
  inventory.AddItem(&sword);
  // Zeroed so that the count below leaves out the sword's own equip.
  changes = 0;

  inventory.AddItem(&axe);

  EXPECT_EQ(changes, 2);  // the drop and the equip
  EXPECT_EQ(inventory.Weapon(), &axe);
  ASSERT_EQ(spawner.spawns.size(), 1u);
  EXPECT_EQ(spawner.spawns[0].item, &sword);
  EXPECT_EQ(spawner.spawns[0].point, owner.position);
  EXPECT_EQ(spawner.spawns[0].forces, eng::Vec3(0));
  // Base 1 plus the axe's 0.25; with the dropped sword still counted it would be 1.75.
  EXPECT_FLOAT_EQ(owner.stats._damage, 1.25f);
  EXPECT_FLOAT_EQ(owner.stats._health, 100);
  // The shared boosts are only ever added from, never into.
  EXPECT_FLOAT_EQ(sword.StatsBoost()._damage, 0.5f);
  EXPECT_FLOAT_EQ(axe.StatsBoost()._damage, 0.25f);
}

TEST_F(InventoryTest, DroppingTheWeaponRecomputesStatsWithoutIt) {
  const WeaponItem sword = Weapon("Sword", 0.5f);
  inventory.EquipWeapon(&sword);
  changes = 0;

  inventory.DropWeapon();

  EXPECT_EQ(inventory.Weapon(), nullptr);
  EXPECT_EQ(spawner.spawns.size(), 1u);
  EXPECT_FLOAT_EQ(owner.stats._damage, 1);  // recomputed by the drop, after the slot emptied
  EXPECT_EQ(changes, 1);
}

TEST_F(InventoryTest, NewArmourReplacesOnlyTheSlotOfItsType) {
  const ArmorItem shoulder = Armor("Pauldron", armorType::Shoulder, 10);
  const ArmorItem oldGloves = Armor("Gloves", armorType::Gauntlet, 20);
  const ArmorItem newGloves = Armor("Gauntlets", armorType::Gauntlet, 40);
  const ArmorItem leg = Armor("Boots", armorType::Leg, 5);
  for (const ArmorItem* piece : {&shoulder, &oldGloves, &leg}) inventory.AddItem(piece);
  // 100 base + 10 + 20 + 5.
  EXPECT_FLOAT_EQ(owner.stats._health, 135);

  inventory.AddItem(&newGloves);

  EXPECT_EQ(inventory.Shoulder(), &shoulder);
  EXPECT_EQ(inventory.Gauntlet(), &newGloves);
  EXPECT_EQ(inventory.Leg(), &leg);
  ASSERT_EQ(spawner.spawns.size(), 1u);
  EXPECT_EQ(spawner.spawns[0].item, &oldGloves);
  // The gauntlets' 40 takes the place of the gloves' 20, so 135 becomes 155; dropping the boots
  // then takes off 5.
  EXPECT_FLOAT_EQ(owner.stats._health, 155);

  inventory.DropArmor(armorType::Leg);
  EXPECT_EQ(inventory.Leg(), nullptr);
  EXPECT_FLOAT_EQ(owner.stats._health, 150);
  EXPECT_FLOAT_EQ(leg.StatsBoost()._health, 5);
}

TEST_F(InventoryTest, KeysAreCountedAndTakenOneAtATime) {
  InventoryItem key;
  key._name = "Key";
  // A second plain item, alike in kind but a different object, so the counts must go by the item's
  // address and not by its type.
  const InventoryItem otherKey;
  for (int i = 0; i < 3; ++i) inventory.AddItem(&key);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(inventory.GetItemAmount(&key), 3);
  EXPECT_EQ(inventory.GetItemAmount(&otherKey), 0);

  for (int i = 0; i < 3; ++i) EXPECT_TRUE(inventory.TakeItem(&key)) << "take " << i;
  EXPECT_FALSE(inventory.TakeItem(&key));
  EXPECT_FALSE(inventory.TakeItem(&otherKey));
  // Three adds and three successful takes.
  EXPECT_EQ(changes, 6);  // failed takes raise nothing
  EXPECT_EQ(inventory.GetItemAmount(&key), 0);
  EXPECT_EQ(owner.statsUpdates, 0);  // keys carry no stats
}

TEST_F(InventoryTest, WornPiecesCountOnceAndAnswerForTheirSlot) {
  const WeaponItem sword = Weapon("Sword", 0);
  const WeaponItem axe = Weapon("Axe", 0);
  const ArmorItem gloves = Armor("Gloves", armorType::Gauntlet, 0);
  const ArmorItem boots = Armor("Boots", armorType::Leg, 0);
  InventoryItem key;
  inventory.AddItem(&sword);
  inventory.AddItem(&gloves);
  inventory.AddItem(&key);

  EXPECT_EQ(inventory.GetItemAmount(&sword), 1);
  // The axe is of the same kind as the worn sword, but an amount is about the exact piece;
  // GetEquipmentInSlot below goes by slot instead.
  EXPECT_EQ(inventory.GetItemAmount(&axe), 0);
  EXPECT_EQ(inventory.GetItemAmount(&gloves), 1);
  EXPECT_EQ(inventory.GetItemAmount(nullptr), 0);
  // What picking each one up would replace.
  EXPECT_EQ(inventory.GetEquipmentInSlot(&axe), &sword);
  EXPECT_EQ(inventory.GetEquipmentInSlot(&gloves), &gloves);
  EXPECT_EQ(inventory.GetEquipmentInSlot(&boots), nullptr);
  // A key has no slot, so there is nothing that it would replace.
  EXPECT_EQ(inventory.GetEquipmentInSlot(&key), nullptr);
}

TEST_F(InventoryTest, DeleteAndClearLeaveNothingBehind) {
  const WeaponItem sword = Weapon("Sword", 0.5f);
  const ArmorItem boots = Armor("Boots", armorType::Leg, 5);
  InventoryItem key;
  inventory.AddItem(&sword);
  inventory.AddItem(&boots);
  inventory.AddItem(&key);
  const int updates = owner.statsUpdates;
  changes = 0;

  // Deleting differs from dropping: nothing is spawned and the owner is not asked to recompute,
  // but the change is still announced once.
  inventory.DeleteWeapon();
  EXPECT_EQ(inventory.Weapon(), nullptr);
  EXPECT_TRUE(spawner.spawns.empty());
  EXPECT_EQ(owner.statsUpdates, updates);
  EXPECT_EQ(changes, 1);

  inventory.AddItem(&sword);
  changes = 0;
  // Clear empties the worn slots without a spawn or a notification, so a display that follows
  // OnInventoryChange hears nothing of it.
  inventory.Clear();
  EXPECT_EQ(inventory.Weapon(), nullptr);
  EXPECT_EQ(inventory.Leg(), nullptr);
  EXPECT_EQ(inventory.GetItemAmount(&key), 1);  // counted items stay
  EXPECT_TRUE(spawner.spawns.empty());
  EXPECT_EQ(changes, 0);
}

TEST_F(InventoryTest, NothingToAddOrDropChangesNothingButDropsStillNotify) {
  // The casts choose the overload, as a bare nullptr would not say which of the three is meant.
  inventory.AddItem(static_cast<const InventoryItem*>(nullptr));
  inventory.AddItem(static_cast<const WeaponItem*>(nullptr));
  inventory.AddItem(static_cast<const ArmorItem*>(nullptr));
  inventory.InternalAddGenericItem(nullptr);
  EXPECT_EQ(changes, 0);

  inventory.DropWeapon();
  for (armorType t : {armorType::Shoulder, armorType::Gauntlet, armorType::Leg}) inventory.DropArmor(t);
  // One for the weapon and one for each of the three armour slots, although they were empty.
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(spawner.spawns.empty());
  EXPECT_EQ(owner.statsUpdates, 0);
}

TEST_F(InventoryTest, EquippingShowsTheHeldModelAndAMissingModelStillEquips) {
  WeaponItem bow = Weapon("Bow", 0);
  bow._equipableObject._path = "blade.json";
  bow._positionOffset = {0, 0.1f, 0.2f};
  bow._rotationOffset = {0, 90, 0};
  bow._scale = 1.5f;
  bow._stance = 2;
  inventory.EquipWeapon(&bow);
  ASSERT_EQ(owner.visuals.size(), 1u);
  const FakeOwner::Visual& shown = owner.visuals[0];
  ASSERT_NE(shown.instance, nullptr);
  EXPECT_EQ(shown.instance->Name(), "Blade");
  EXPECT_EQ(shown.positionOffset, bow._positionOffset);
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1 instead of the components.
  EXPECT_NEAR(std::abs(glm::dot(shown.rotation, eng::Math::Euler(0, 90, 0))), 1.f, 1e-5f);
  EXPECT_FLOAT_EQ(shown.scale, 1.5f);
  EXPECT_EQ(shown.stance, 2);

  WeaponItem broken = Weapon("Broken", 0);
  broken._equipableObject._path = "missing.json";
  eng::LogCapture log;  // the missing file is a content error
  inventory.EquipWeapon(&broken);
  EXPECT_EQ(inventory.Weapon(), &broken);
  ASSERT_EQ(owner.visuals.size(), 2u);
  // The owner is still told, with a null instance, so an owner has to accept null here; the bow's
  // model would otherwise stay on show.
  EXPECT_EQ(owner.visuals[1].instance, nullptr);
}

TEST_F(InventoryTest, DropsNeedAPickableTemplateAndASpawner) {
  WeaponItem bare = Weapon("Bare", 0);
  // An empty path means that the item has no pickable form, and the drop ends without a spawn.
  bare._pickableObject._path.clear();
  bare.Drop(eng::Vec3(1, 0, 1), eng::Vec3(0, 5, 0));
  EXPECT_TRUE(spawner.spawns.empty());

  const WeaponItem sword = Weapon("Sword", 0);
  sword.Drop(eng::Vec3(1, 0, 1), eng::Vec3(0, 5, 0));
  ASSERT_EQ(spawner.spawns.size(), 1u);
  EXPECT_EQ(spawner.spawns[0].forces, eng::Vec3(0, 5, 0));

  ItemSpawner::SetCurrent(nullptr);
  eng::LogCapture log;
  // This overload takes the dropper in place of a point and forces, and it also has the dropper's
  // stats recomputed.
  sword.Drop(&owner);
  EXPECT_EQ(spawner.spawns.size(), 1u);
  EXPECT_EQ(log.CountAt(eng::LogLevel::Warning), 1);
  EXPECT_EQ(owner.statsUpdates, 1);  // the dropper's stats are recomputed all the same
}

TEST(InventoryItemTest, KindsReportTheirTypeAndName) {
  const InventoryItem item;
  const EquipmentItem equipment;
  const WeaponItem weapon;
  // The first piece is left as constructed, so its row also fixes Shoulder as the default armour
  // type.
  ArmorItem shoulder, gauntlet, leg;
  gauntlet._armorType = armorType::Gauntlet;
  leg._armorType = armorType::Leg;
  // Plain equipment reports the type Item but the name "Equipment", and armour is named after its
  // slot, so the name says more than the type.
  struct Case {
    const InventoryItem* item;
    InventoryItem::type type;
    const char* name;
  } cases[] = {
      {&item, InventoryItem::type::Item, "Item"},        {&equipment, InventoryItem::type::Item, "Equipment"},
      {&weapon, InventoryItem::type::Weapon, "Weapon"},  {&shoulder, InventoryItem::type::Armor, "Shoulder"},
      {&gauntlet, InventoryItem::type::Armor, "Gauntlet"}, {&leg, InventoryItem::type::Armor, "Leg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.item->Type(), c.type) << c.name;
    EXPECT_EQ(c.item->ItemTypeName(), c.name);
  }
}

}  // namespace
