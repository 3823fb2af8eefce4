// The weapon catalogue and the loot tables that draw items from content: ids and picks by
// equipment level.
#include "core/CoreTypes.h"
#include "core/GameDatabase.h"
#include "core/RandomChanceItem.h"
#include "core/RandomChanceItemClass.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/render/RenderTypes.h"
#include "progression/ArmorItem.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Writes small weapon and database files into a temporary content folder and loads them through
// the asset loader, so each test sees a catalogue of its own.
class WeaponCatalogueTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::RegisterRenderTypes();  // the shipped models are drawn by mesh renderers
    RegisterCoreTypes();
  }
  // The name serves as both file name and _name, which lets Weapon() find the file again.
  void WriteWeapon(const std::string& name, int level) const {
    content.Write("items/" + name + ".json", R"({"type": "WeaponItem", "_name": ")" + name +
                                                 R"(", "_level": {"_index": )" + std::to_string(level) + "}}");
  }
  // The text goes unchanged into the JSON array, so callers pass quoted paths separated by commas.
  // The tests write the weapon files before they load the database that refers to them.
  const GameDatabase* Database(const std::string& weapons) const {
    content.Write("database.json", R"({"type": "GameDatabase", "_weapons": [)" + weapons + "]}");
    return eng::Assets::Load<GameDatabase>("database.json");
  }
  // The tests compare the result by pointer with what the database returns. This relies on the
  // loader giving the same object for the same path.
  static const WeaponItem* Weapon(const std::string& name) {
    return eng::Assets::Load<WeaponItem>("items/" + name + ".json");
  }
  eng::test::TempContent content;
};

TEST_F(WeaponCatalogueTest, WeaponIdIsTheFirstIndexInTheCatalogue) {
  WriteWeapon("sword", 0);
  WriteWeapon("bow", 1);
  WriteWeapon("staff", 1);
  // The sword stands at 0 and again at 2; its id must be the lower one.
  const GameDatabase* db = Database(R"("items/sword.json", "items/bow.json", "items/sword.json")");
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->GetWeaponId(Weapon("sword")), 0);
  EXPECT_EQ(db->GetWeaponId(Weapon("bow")), 1);
  EXPECT_EQ(db->GetWeaponId(Weapon("staff")), -1);  // loaded, but not in the catalogue
  EXPECT_EQ(db->GetWeaponId(nullptr), -1);
}

TEST_F(WeaponCatalogueTest, RandomItemByLevelPicksOnlyThatLevelAndEachOfThem) {
  WriteWeapon("a0", 0);
  WriteWeapon("b2", 2);
  WriteWeapon("c0", 0);
  WriteWeapon("d0", 0);
  const GameDatabase* db = Database(R"("items/a0.json", "items/b2.json", "items/c0.json", "items/d0.json")");
  ASSERT_NE(db, nullptr);

  std::map<const WeaponItem*, int> picks;
  for (int i = 0; i < 300; ++i) ++picks[db->GetRandomItemByLevel(0)];
  // Exactly three keys means that neither b2 nor null was ever picked. The check has to come
  // before the loop below, because operator[] on the map would add a missing weapon and hide its
  // absence.
  EXPECT_EQ(picks.size(), 3u);
  // The standard deviation of each count is about 8, so a bound of 60 lies almost five deviations
  // below the expected 100.
  for (const char* name : {"a0", "c0", "d0"}) EXPECT_GT(picks[Weapon(name)], 60) << name;  // about 100 each

  // The only weapon of level 2 must come out on a single draw.
  EXPECT_EQ(db->GetRandomItemByLevel(EquipmentLevelReference(2)), Weapon("b2"));
  EXPECT_EQ(db->GetRandomItemByLevel(1), nullptr);  // no weapon of that level
  EXPECT_EQ(db->GetRandomItemByLevel(-1), nullptr);
}

TEST_F(WeaponCatalogueTest, ItemClassTableYieldsAWeaponOfTheDrawnLevel) {
  WriteWeapon("common", 0);
  WriteWeapon("rare1", 2);
  WriteWeapon("rare2", 2);
  const GameDatabase* db = Database(R"("items/common.json", "items/rare1.json", "items/rare2.json")");
  // Weight 0 then 5: the rare level wins every draw but a = 0 (1 in 6).
  content.Write("loot/chest.json", R"({"type": "RandomChanceItemClass", "_chances": [
      {"_name": "common", "_chances": 0, "_item": {"_index": 0}},
      {"_name": "rare", "_chances": 5, "_item": {"_index": 2}}]})");
  content.Write("loot/empty_level.json", R"({"type": "RandomChanceItemClass", "_chances": [
      {"_name": "epic", "_chances": 3, "_item": {"_index": 3}}]})");
  const auto* chest = eng::Assets::Load<Bravik::Tools::RandomChanceItemClass>("loot/chest.json");
  const auto* emptyLevel = eng::Assets::Load<Bravik::Tools::RandomChanceItemClass>("loot/empty_level.json");
  ASSERT_NE(db, nullptr);
  ASSERT_NE(chest, nullptr);
  ASSERT_NE(emptyLevel, nullptr);

  std::map<const WeaponItem*, int> picks;
  // Each draw has two stages: the table yields a level, then the catalogue yields a random weapon
  // of that level. Of 600 draws about 100 give the common weapon, and the other 500 are split
  // between the two rare ones, about 250 each.
  for (int i = 0; i < 600; ++i) {
    const WeaponItem* w = chest->GetRandomItem(*db);
    ASSERT_NE(w, nullptr);
    ++picks[w];
  }
  EXPECT_EQ(picks.size(), 3u);
  EXPECT_GT(picks[Weapon("common")], 50);  // about 100
  EXPECT_GT(picks[Weapon("rare1")], picks[Weapon("common")]);
  EXPECT_GT(picks[Weapon("rare2")], picks[Weapon("common")]);
  // The table does draw level 3, but the catalogue holds no weapon of that level, so the second
  // stage ends in null.
  EXPECT_EQ(emptyLevel->GetRandomItem(*db), nullptr);
  EXPECT_EQ(chest->GetRandomItem(), nullptr);  // no running game, no catalogue
}

TEST_F(WeaponCatalogueTest, ItemTableYieldsTheEntrysItemOfAnyKindOrNothing) {
  content.Write("items/key.json", R"({"type": "InventoryItem", "_name": "Key"})");
  content.Write("items/boots.json", R"({"type": "ArmorItem", "_name": "Boots", "_armorType": 2})");
  content.Write("loot/drop.json", R"({"type": "RandomChanceItem", "_chances": [
      {"_name": "key", "_chances": 1, "_item": "items/key.json"},
      {"_name": "boots", "_chances": 1, "_item": "items/boots.json"}]})");
  content.Write("loot/never.json", R"({"type": "RandomChanceItem", "_spawnChance": 0, "_chances": [
      {"_name": "key", "_chances": 1, "_item": "items/key.json"}]})");
  const auto* drop = eng::Assets::Load<Bravik::Tools::RandomChanceItem>("loot/drop.json");
  const auto* never = eng::Assets::Load<Bravik::Tools::RandomChanceItem>("loot/never.json");
  ASSERT_NE(drop, nullptr);
  ASSERT_NE(never, nullptr);

  std::set<std::string> names;
  // With weights 1 and 1 the key takes a = 0 and a = 1 and the boots a = 2, so a draw gives the
  // boots one time in three. That 100 draws miss either item is practically impossible.
  for (int i = 0; i < 100; ++i) {
    const InventoryItem* item = drop->GetRandomItem();
    ASSERT_NE(item, nullptr);
    names.insert(item->ItemTypeName());
    EXPECT_EQ(never->GetRandomItem(), nullptr);
  }
  // The plain item reports "Item", and the armor of type 2 reports "Leg". Both names show that the
  // table keeps the kind of item its entry refers to.
  EXPECT_EQ(names, (std::set<std::string>{"Item", "Leg"}));
}

}  // namespace
