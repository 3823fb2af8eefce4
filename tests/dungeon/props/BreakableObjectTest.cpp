/*
 * Checks that a breakable prop is cut into hidden pieces when it starts and that one hit swaps the
 * whole mesh for those pieces, pays coins, drops loot and later removes the prop. Crates come from
 * templates written to temporary content, are tuned while inactive and are then given one frame so
 * the cut can run. Hits go straight to the crate's damageable, and frames of 0.02 s carry the
 * pieces to the ground. The fall time formula is checked on its own with plain numbers.
 */
#include "dungeon/props/BreakableObject.h"
#include "dungeon/props/PickableItem.h"
#include "dungeon/props/PropsFixture.h"
#include "engine/assets/Template.h"
#include "fight/Damageable.h"
#include "support/TempContent.h"

#include <cmath>
#include <vector>

namespace props::test {
namespace {

using Bravik::FightSystem::Damageable;
using Bravik::FightSystem::HitData;

class BreakableObjectTest : public PropsTest {
 protected:
  // A crate at (3, 0, 0): a collider, a damageable and a 2-unit box mesh standing on the floor.
  void SetUp() override {
    PropsTest::SetUp();
    content = std::make_unique<eng::test::TempContent>();
    // Both templates are the same crate, but in bare.json the child has no mesh renderer, so there
    // is nothing to cut. Each starts inactive, which leaves the test time to set fields before the
    // prop wakes.
    for (bool mesh : {true, false})
      content->Write(mesh ? "crate.json" : "bare.json", std::string(R"({"name": "Crate", "active": false,
        "components": [{"type": "BoxCollider", "_size": [2, 2, 2], "_center": [0, 1, 0]}, {"type": "Damageable"},
                       {"type": "BreakableObject", "originalMesh": "Whole"}],
        "children": [{"name": "Whole", "position": [0, 1, 0], "components": [)") +
                                                          (mesh ? R"({"type": "MeshRenderer", "_mesh": 1, "_size": [2, 2, 2]})" : "") +
                                                          "]}]}");
  }
  void TearDown() override {
    // The scene is torn down while the content still exists, and the content goes last.
    PropsTest::TearDown();
    content.reset();
  }

  // The tuning fields must be set before SetActive and the frame after it, because the cut reads
  // the iteration count then. A value changed on the returned crate comes too late to alter its
  // pieces.
  BreakableObject& MakeCrate(int32_t iterations, bool withMesh = true) {
    const eng::Template* t = eng::Assets::LoadTemplate(withMesh ? "crate.json" : "bare.json");
    EXPECT_NE(t, nullptr);
    eng::SceneObject& o = eng::Instantiate(*t, eng::Vec3(3, 0, 0), eng::Quat(1, 0, 0, 0));
    BreakableObject& b = *o.GetComponent<BreakableObject>();
    b.iterations = iterations;
    b.impulseMinMax = {2, 3};
    b.lifetimeAfterBreaking = 2;
    o.SetActive(true);
    Frames(1);  // Start cuts it
    return b;
  }
  int32_t Gold() const { return GameManager::PlayerData()->Gold(); }
  std::unique_ptr<eng::test::TempContent> content;
};

TEST_F(BreakableObjectTest, TheCutLeavesTheLeavesOfItsTreeAsHiddenPieces) {
  struct Case {
    int32_t iterations;
    bool mesh;
    // Each iteration can at most double the pieces, so one gives exactly 2 and three give at most
    // 2 * 2 * 2 = 8. No iterations or no mesh gives 0, yet the pieces parent must still exist.
    size_t least, most;
  };
  // A plane through a point inside the box always cuts it; deeper cuts may miss a hull.
  const Case cases[] = {{0, true, 0, 0}, {1, true, 2, 2}, {3, true, 2, 8}, {3, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iterations << " iterations, mesh " << c.mesh);
    BreakableObject& b = MakeCrate(c.iterations, c.mesh);
    const size_t n = b.ShatterPieces().size();
    EXPECT_GE(n, c.least);
    EXPECT_LE(n, c.most);
    // An assertion that stops the test, because the next lines dereference the parent.
    ASSERT_NE(b.PiecesParent(), nullptr);
    EXPECT_FALSE(b.PiecesParent()->ActiveSelf()) << "hidden until the break";
    EXPECT_EQ(b.PiecesParent()->GetTransform().ChildCount(), n) << "only the leaves remain";
    EXPECT_NEAR(b.GetTransform().Position().x, 3, 1e-5f) << "the prop is put back where it stood";
    eng::Destroy(b.Owner());
    Frames(1);
  }
}

TEST_F(BreakableObjectTest, TimeToGroundIsTheFallOfABodyLaunchedUpwards) {
  struct Case {
    float vy, h, g, expected;
  };
  // The expected time is (vy + sqrt(vy * vy - 2 * g * h)) / -g. For the first case that is (2 +
  // sqrt(4 + 9.81)) / 9.81 = 5.716 / 9.81 = 0.5827 s. A launch downwards shortens it: (-1 + sqrt(1
  // + 20)) / 10 = 0.3583 s.
  const Case cases[] = {{2, 0.5f, -9.81f, 0.5827f}, {0, 0, -9.81f, 0}, {0, 4.905f, -9.81f, 1}, {-1, 1, -10, 0.3583f}};
  for (const Case& c : cases)
    EXPECT_NEAR(BreakableObject::TimeToGround(c.vy, c.h, c.g), c.expected, 1e-3f) << c.vy << " " << c.h;
}

TEST_F(BreakableObjectTest, AHitBreaksItOnceIntoFlyingPiecesWithCoinsAndLoot) {
  eng::test::TempContent& content = *this->content;
  content.Write("pickable.json", R"({"name": "Pickable", "components": [
      {"type": "SphereCollider", "_isTrigger": true, "_radius": 0.25}, {"type": "PickableItem"}]})");
  content.Write("gem.json", R"({"type": "InventoryItem", "_name": "Gem", "_pickableObject": {"_path": "pickable.json"}})");
  content.Write("loot.json", R"({"type": "RandomChanceItem", "_spawnChance": 1,
      "_chances": [{"_name": "gem", "_chances": 1, "_item": "gem.json"}]})");
  const auto* table = eng::Assets::Load<Bravik::Tools::RandomChanceItem>("loot.json");
  ASSERT_NE(table, nullptr);
  BreakableObject& b = MakeCrate(2);
  b.coinsToAdd = Bravik::Tools::AdvanceRange(1.7f, 3.9f);
  // The table has a spawn chance of 1 and a single entry, so every try yields a gem and the count
  // below is exact: 3 for one break, where two breaks would leave 6.
  b._lootTries = 3;
  b._loot = eng::AssetRef<Bravik::Tools::RandomChanceItem>(table);
  b._spawnOffset = {0, 1, 0};
  const int32_t before = Gold();
  ASSERT_FALSE(b.ShatterPieces().empty());

  Damageable& target = *b.GetComponent<Damageable>();
  target.Damage(nullptr, HitData{});
  target.Damage(nullptr, HitData{});  // a second hit in the same step
  EXPECT_TRUE(b.Broken());
  EXPECT_FALSE(b.originalMesh->ActiveSelf());
  EXPECT_TRUE(b.PiecesParent()->ActiveSelf());
  EXPECT_FALSE(b.GetComponent<eng::BoxCollider>()->Enabled()) << "nothing hits it any more";
  const int32_t coins = Gold() - before;
  EXPECT_GE(coins, 1);
  EXPECT_LE(coins, 3) << "one break's coins, between the truncated ends";
  std::vector<PickableItem*> loot;
  engine().FindObjectsOfType(loot);
  ASSERT_EQ(loot.size(), 3u) << "one gem per try";
  for (PickableItem* p : loot) {
    EXPECT_EQ(p->Item()->Name(), "Gem");
    EXPECT_NEAR(p->GetTransform().Position().y, 1, 1e-4f) << "at the spawn offset";
  }

  Frames(100);  // 2 s: every piece has landed
  // The pieces are read before the last frames run, because the crate and the list it holds are
  // gone once its 2 s lifetime is over.
  for (const BreakableObject::ShatterPiece& piece : b.ShatterPieces()) EXPECT_TRUE(piece.hitGround);
  Frames(5);
  EXPECT_FALSE(scene().Find("Crate")) << "gone after its lifetime";
}

}  // namespace
}  // namespace props::test
