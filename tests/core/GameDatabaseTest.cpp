/*
 * Checks index lookups in the game's data tables, mainly at their edges: negative, one past the
 * end and empty. The records are built in memory by filling their fields directly, so no asset
 * files are involved. Lookups differ in what they do past the end, and the tests pin down which
 * ones clamp and which return null.
 */
#include "core/Database.h"
#include "core/GameDatabase.h"
#include "core/GameSetup.h"

#include <gtest/gtest.h>

namespace {

// Each step gets the same first value of 10, which these tests do not read; the second is what
// Amount() returns.
GameDatabase::Upgrade UpgradeWithSteps(std::initializer_list<float> amounts) {
  GameDatabase::Upgrade u;
  for (float a : amounts) u._steps.push_back({10, a});
  return u;
}

TEST(GameDatabase, AccumulatedAmountSumsStepsUpToTheLevel) {
  const GameDatabase::Upgrade u = UpgradeWithSteps({10, 20, 30});
  // Steps 0 to the given one are added: step 1 gives 10 + 20 = 30. Below zero the sum is 0, and
  // step 7 stops at the last entry with 60.
  struct Case { int step; float total; } cases[] = {{-1, 0}, {0, 10}, {1, 30}, {2, 60}, {7, 60}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(u.GetAccumulatedAmount(c.step), c.total) << "step " << c.step;
}

TEST(GameDatabase, GetStepIsNoneOutsideTheSteps) {
  const GameDatabase::Upgrade u = UpgradeWithSteps({10, 20});
  EXPECT_EQ(u.GetStep(-1), nullptr);
  EXPECT_EQ(u.GetStep(2), nullptr);  // a fully bought upgrade has no next step
  ASSERT_NE(u.GetStep(1), nullptr);
  EXPECT_FLOAT_EQ(u.GetStep(1)->Amount(), 20);
}

TEST(GameDatabase, CharacterLookupClampsPastTheEndAndRefusesNegatives) {
  GameDatabase db;
  EXPECT_EQ(db.GetPlayableCharacter(0), nullptr);  // empty catalogue
  for (const char* name : {"A", "B", "C"}) db._playableCharacters.emplace_back()._name = name;
  EXPECT_EQ(db.GetPlayableCharacter(-1), nullptr);
  EXPECT_EQ(db.GetPlayableCharacter(1)->Name(), "B");
  // Index 5 of three characters clamps to the last one, while GetUpgrade below returns null past
  // its end.
  EXPECT_EQ(db.GetPlayableCharacter(5)->Name(), "C");
  db._upgrades = {UpgradeWithSteps({1})};
  EXPECT_NE(db.GetUpgrade(0), nullptr);
  EXPECT_EQ(db.GetUpgrade(1), nullptr);
  EXPECT_EQ(db.GetUpgrade(-1), nullptr);
}

TEST(GameSetup, EquipmentLevelsAndLayersByIndex) {
  GameSetup setup;
  for (const char* name : {"Common", "Rare"}) setup._equipmentLevelSettings._levels.emplace_back()._name = name;
  EXPECT_EQ(setup.GetEquipmentLevel(1)->_name, "Rare");
  EXPECT_EQ(setup.GetEquipmentLevel(2), nullptr);
  EXPECT_EQ(setup.GetEquipmentLevel(-1), nullptr);
  SingleLayer layer;
  layer.Set(9);
  EXPECT_EQ(layer.Mask(), 512);
  layer.Set(31);
  // Layer 31 sets the sign bit, so the mask is negative as a signed int and is compared as
  // unsigned.
  EXPECT_EQ(static_cast<uint32_t>(layer.Mask()), 0x80000000u);
  EXPECT_STREQ(GameSetup::AnimationSettings::KnockUp, "Knockup");
}

struct Horde {
  std::string _horde;
};
struct HordeItem : Bravik::Database::BaseDatabaseItem<HordeItem> {
  Horde _item;
};
// Keeps its items in a list of its own. ValidId follows the ItemsAmount override, whereas GetItem
// reads the list of the base class, so derived items have to be fetched through GetHorde.
class HordeCatalogue : public Bravik::Database::Database {
 public:
  std::vector<HordeItem> _hordes;
  int32_t ItemsAmount() const override { return static_cast<int32_t>(_hordes.size()); }
  const HordeItem* GetHorde(int32_t id) const { return GetItemInternal(_hordes, id); }
};

TEST(Database, ValidIdFollowsTheDerivedItemCount) {
  HordeCatalogue c;
  c._hordes.resize(2);
  EXPECT_TRUE(c.ValidId(0));
  EXPECT_TRUE(c.ValidId(1));
  EXPECT_FALSE(c.ValidId(2));
  EXPECT_FALSE(c.ValidId(-1));
  EXPECT_NE(c.GetHorde(1), nullptr);
  EXPECT_EQ(c.GetHorde(2), nullptr);
  EXPECT_EQ(c.GetItem(0), nullptr);  // the base catalogue's own list is empty
}

}  // namespace
