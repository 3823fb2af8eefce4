/*
 * Checks that index-based references resolve through the setup of the running GameManager, and
 * that team targeting is a bit test on layers. The fixture fills the three catalogues in array
 * order, so index i must come back as the address of element i; a later test takes away the setup
 * and then the manager to reach the unresolved paths. The mask test stands apart and uses no
 * fixture.
 */
#include "FightTestSupport.h"

#include "fight/records/DamageTypeReference.h"
#include "fight/records/DeathTypeReference.h"
#include "fight/records/TeamSettingsReference.h"

#include <set>

namespace Bravik::FightSystem::test {
namespace {

class CataloguesTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    for (auto& d : damage) _setup._damageTypes.emplace_back(&d);
    for (auto& d : death) _setup._deathTypes.emplace_back(&d);
    for (auto& t : teams) _setup._teams.emplace_back(&t);
  }
  DamageTypes damage[2];
  DeathTypes death[3];
  TeamSettings teams[3];
};

TEST_F(CataloguesTest, ReferencesResolveThroughTheRunningSetupAndOutOfRangeIsNone) {
  struct Case {
    int32_t index;
    int expected;  // -1: none
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, -1}, {-1, -1}, {-7, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(DeathTypeReference(c.index).DeathType(), c.expected < 0 ? nullptr : &death[c.expected]) << c.index;
    EXPECT_EQ(TeamSettingsReference(c.index).Team(), c.expected < 0 ? nullptr : &teams[c.expected]) << c.index;
    // Only two damage types exist, so index 2 resolves for deaths and teams but is already past
    // the end here.
    DamageTypeReference ref;
    ref._damageTypeIndex = c.index;
    EXPECT_EQ(ref.DamageType(), c.expected < 0 || c.expected >= 2 ? nullptr : &damage[c.expected]) << c.index;
  }
  EXPECT_EQ(DeathTypeReference()._index, 0);  // a new death type reference names the first type
  EXPECT_TRUE(DeathTypeReference(-1).IsRandom());
  EXPECT_EQ(_setup.GetTeam(1), &teams[1]);
}

TEST_F(CataloguesTest, ReferencesAreNoneWithoutAGameManagerOrSetup) {
  // The setup goes first while the manager still lives, then the manager itself, so each null step
  // is reached on its own.
  _manager->_setup = eng::AssetRef<GameSetup>();
  EXPECT_EQ(DeathTypeReference(0).DeathType(), nullptr);
  engine().DestroyImmediate(_manager->Owner());
  ASSERT_EQ(GameManager::Instance(), nullptr);
  EXPECT_EQ(TeamSettingsReference(0).Team(), nullptr);
}

TEST_F(CataloguesTest, RandomDeathTypesCoverTheCatalogue) {
  std::set<const DeathTypes*> seen;
  for (int i = 0; i < 200; ++i) {
    const int32_t index = _setup.GetRandomDeathIndex();
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3);
    // The type comes from a draw of its own, so it need not match index.
    seen.insert(_setup.GetRandomDeathType());
  }
  EXPECT_EQ(seen.size(), 3u);
  GameSetup empty;
  EXPECT_EQ(empty.GetRandomDeathIndex(), -1);
  EXPECT_EQ(empty.GetRandomDeathType(), nullptr);
}

TEST(TeamSettings, TargetsMaskSeesOtherTeamsLayersOnly) {
  TeamSettings heroes, enemies, allies;
  heroes._selfLayer.Set(16);
  enemies._selfLayer.Set(17);
  allies._selfLayer.Set(18);
  // Bits 17 and 13 are set; the team's own bit 16 and the allies' bit 18 stay clear, which gives
  // the false answers below.
  heroes._targetsLayer = enemies._selfLayer.Mask() | (1 << 13);
  enemies._targetsLayer = heroes._selfLayer.Mask() | allies._selfLayer.Mask();
  allies._targetsLayer = enemies._selfLayer.Mask();
  EXPECT_TRUE(heroes.Targets(enemies));
  EXPECT_FALSE(heroes.Targets(heroes));
  EXPECT_FALSE(heroes.Targets(allies));
  EXPECT_TRUE(heroes.Targets(13));
  EXPECT_TRUE(enemies.Targets(heroes));
  EXPECT_TRUE(enemies.Targets(allies));
  EXPECT_FALSE(allies.Targets(heroes));
  EXPECT_FALSE(heroes.Targets(-1));
  EXPECT_FALSE(heroes.Targets(32));
  TeamSettings top;
  // Bit 31 makes the signed mask negative, and layer 31 must still test as set.
  top._targetsLayer = static_cast<int32_t>(1u << 31);
  EXPECT_TRUE(top.Targets(31));
}

}  // namespace
}  // namespace Bravik::FightSystem::test
