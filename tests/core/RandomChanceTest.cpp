/*
 * Tests weighted random tables at two levels. WalkWeights is checked with fixed draws, where the
 * chosen index is known exactly; the number, string and template tables are then drawn from
 * through GetRandomItem, which first has to pass the spawn chance. Each table type has its own
 * result for nothing drawn: 0, an empty string or a null pointer.
 */
#include "core/tools/RandomChance.h"

#include "UtilityTestSupport.h"
#include "core/tools/RandomChanceGameObject.h"
#include "core/tools/RandomChanceNumber.h"
#include "core/tools/RandomChanceString.h"
#include "engine/assets/Template.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Bravik::Tools {
namespace {

std::vector<RandomChance::Item> Weights(std::initializer_list<int32_t> weights) {
  std::vector<RandomChance::Item> items;
  for (int32_t w : weights) items.push_back({"", w});
  return items;
}

// Weights are added up in order until the total reaches a. For {1, 1, 1} and a = 2 the totals are
// 1, then 2, so index 1 wins. If the total never gets there, as with {2, 3} and a = 6, the result
// is -1, as it is for an empty list.
TEST(RandomChanceTest, WalkStopsAtTheFirstRunningTotalReachingTheDraw) {
  struct Case {
    std::initializer_list<int32_t> weights;
    int32_t a;
    int32_t expected;
  };
  const Case cases[] = {
      {{1, 1, 1}, 0, 0}, {{1, 1, 1}, 1, 0}, {{1, 1, 1}, 2, 1}, {{1, 1, 1}, 3, 2},
      {{0, 1, 1}, 0, 0},  // a first entry of weight 0 still wins a = 0
      {{0, 1, 1}, 1, 1}, {{0, 0, 5}, 1, 2}, {{0, 0, 5}, 5, 2},
      {{}, 0, -1},       {{2, 3}, 6, -1},
  };
  for (const Case& c : cases) {
    const auto items = Weights(c.weights);
    EXPECT_EQ(RandomChance::WalkWeights(items, c.a), c.expected) << "a = " << c.a << ", " << items.size() << " entries";
  }
}

// Entries hold the numbers 1, 2, 3, ... so that 0 means nothing was drawn.
std::string NumberTable(float spawnChance, std::initializer_list<int32_t> weights) {
  std::string json = R"({"_spawnChance": )" + std::to_string(spawnChance) + R"(, "_chances": [)";
  int32_t value = 1;
  for (int32_t w : weights) {
    // Every entry but the first needs a comma before it; value is still 1 only for the first.
    if (value > 1) json += ", ";
    json += R"({"_name": "e)" + std::to_string(value) + R"(", "_chances": )" + std::to_string(w) +
            R"(, "_item": )" + std::to_string(value) + "}";
    ++value;
  }
  return json + "]}";
}

using RandomChanceDrawTest = eng::test::EngineTest;

// The expected shares follow from a draw over 0..S inclusive, S being the sum of the weights, so
// there are S + 1 equally likely values. For {3, 1} the draws 0 to 3 go to the first entry and 4
// to the second: 0.8 and 0.2.
TEST_F(RandomChanceDrawTest, DrawsFollowSpawnChanceAndWeights) {
  struct Case {
    const char* what;
    float spawnChance;
    std::initializer_list<int32_t> weights;
    std::array<double, 4> shares;  // nothing, then entries 1..3
  };
  const Case cases[] = {
      {"equal weights: the first also takes a = 0", 1, {1, 1, 1}, {0, 0.5, 0.25, 0.25}},
      {"weight-0 first entry: 1 / (S + 1)", 1, {0, 1, 1}, {0, 1 / 3.0, 1 / 3.0, 1 / 3.0}},
      {"uneven weights", 1, {3, 1}, {0, 0.8, 0.2, 0}},
      {"half spawn chance", 0.5f, {1}, {0.5, 0.5, 0, 0}},
      {"no spawn chance", 0, {1, 1}, {1, 0, 0, 0}},
      {"empty table", 1, {}, {1, 0, 0, 0}},
  };
  // With this many draws the standard deviation of a share is at most about 0.0035, so the
  // tolerance of 0.02 used below is more than five times that.
  constexpr int kDraws = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RandomChanceNumber table;
    test::ReadJson(NumberTable(c.spawnChance, c.weights), table);
    std::array<int, 4> counts{};
    for (int i = 0; i < kDraws; ++i) {
      const int32_t drawn = table.GetRandomItem();
      // These must be fatal checks, because the drawn number is used as an index into the four
      // counters.
      ASSERT_GE(drawn, 0);
      ASSERT_LE(drawn, 3);
      ++counts[static_cast<size_t>(drawn)];
    }
    for (size_t k = 0; k < counts.size(); ++k) {
      const double share = static_cast<double>(counts[k]) / kDraws;
      // Shares that must be exactly 0 or 1 are checked exactly.
      const double tolerance = (c.shares[k] == 0 || c.shares[k] == 1) ? 0 : 0.02;
      EXPECT_NEAR(share, c.shares[k], tolerance) << "outcome " << k;
    }
  }
}

TEST_F(RandomChanceDrawTest, StringTableYieldsEmptyWhenNothingIsDrawn) {
  RandomChanceString table;
  test::ReadJson(R"({"_chances": [{"_name": "only", "_chances": 1, "_item": "gold"}]})", table);
  EXPECT_FLOAT_EQ(table.SpawnChance(), 1);  // the default
  EXPECT_EQ(table.GetRandomItem(), "gold");

  RandomChanceString never;
  test::ReadJson(R"({"_spawnChance": 0, "_chances": [{"_chances": 1, "_item": "gold"}]})", never);
  EXPECT_EQ(never.GetRandomItem(), "");
}

TEST_F(RandomChanceDrawTest, GameObjectTableLoadsAndYieldsTemplates) {
  // Has to exist before files are written or loaded: it switches the asset root to a temporary
  // folder and restores the old one when the test ends.
  test::UtilityTestContent content;
  content.Write("templates/coin.json", R"({"name": "Coin"})");
  content.Write("loot/coins.json", R"({"type": "RandomChanceGameObject", "_chances": [
      {"_name": "coin", "_chances": 4, "_item": "templates/coin.json"}]})");
  content.Write("loot/nothing.json", R"({"_spawnChance": 0, "_chances": [
      {"_name": "coin", "_chances": 4, "_item": "templates/coin.json"}]})");

  const auto* coins = eng::Assets::Load<RandomChanceGameObject>("loot/coins.json");
  ASSERT_NE(coins, nullptr);
  const eng::Template* drawn = coins->GetRandomItem();
  ASSERT_NE(drawn, nullptr);
  // The path given as _item in the JSON has been resolved to a loaded template.
  EXPECT_EQ(drawn->Path(), "templates/coin.json");

  const auto* nothing = eng::Assets::Load<RandomChanceGameObject>("loot/nothing.json");
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->GetRandomItem(), nullptr);
  EXPECT_TRUE(eng::Assets::Errors().empty());
}

}  // namespace
}  // namespace Bravik::Tools
