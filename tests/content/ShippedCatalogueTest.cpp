// The shipped catalogues as the game loads them: every equipment level has weapons for every
// stance, each with a model to hold and a pickable to drop.
#include "ShippedContent.h"

#include "core/GameDatabase.h"
#include "progression/WeaponItem.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using ShippedCatalogueTest = ShippedContent;

TEST_F(ShippedCatalogueTest, EveryLevelHasWeaponsForEveryStanceWithModelAndPickable) {
  const GameDatabase* db = eng::Assets::Load<GameDatabase>("database.json");
  ASSERT_NE(db, nullptr);
  for (const std::string& error : eng::Assets::Errors()) ADD_FAILURE() << error;

  std::map<int32_t, std::set<int32_t>> stancesByLevel;
  std::map<int32_t, int> weaponsByLevel;
  for (const auto& ref : db->Weapons()) {
    ASSERT_TRUE(ref) << ref.Path();
    const WeaponItem& w = *ref;
    ++weaponsByLevel[w.Level().Index()];
    stancesByLevel[w.Level().Index()].insert(w._stance);
    EXPECT_NE(w._equipableObject.LoadAsset(), nullptr) << w.Name();
    EXPECT_NE(w._pickableObject.LoadAsset(), nullptr) << w.Name();
  }
  for (int32_t level = 0; level < 5; ++level) {
    EXPECT_GE(weaponsByLevel[level], 3) << "level " << level;
    EXPECT_EQ(stancesByLevel[level], (std::set<int32_t>{0, 1, 2})) << "level " << level;
    EXPECT_NE(db->GetRandomItemByLevel(level), nullptr);
  }
}

}  // namespace
