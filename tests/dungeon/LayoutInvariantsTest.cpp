// The shipped catalogue and settings over thousands of seeds: every accepted layout keeps the
// rules a level relies on.
#include "DungeonFixture.h"

#include "dungeon/LayoutDump.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <cstdlib>
#include <map>
#include <set>

namespace dungeon::test {
namespace {

using Outcome = LevelPrefabSticher::GenerationOutcome;

// Generates layouts from the shipped generator and checks each as a tree of rooms in levelTree,
// where nodes refer to each other by index. _kindOf is filled once after Prepare and lets Check
// tell special rooms from ordinary ones.
class ShippedLayouts : public ShippedDungeonTest {
 protected:
  void SetUp() override {
    ShippedDungeonTest::SetUp();
    _g = MakeShippedGenerator();
    ASSERT_NE(_g, nullptr);
    _g->layoutOnly = true;  // thousands of layouts without frames: nothing is placed
    ASSERT_TRUE(_g->Prepare());
    for (size_t k = 0; k < _g->specialRooms.size(); ++k)
      for (const auto& r : _g->specialRooms[k].roomPrefabs) _kindOf[_g->RoomOf(r)] = static_cast<int>(k);
  }

  int KindIndex(const std::string& name) const {
    for (size_t k = 0; k < _g->specialRooms.size(); ++k)
      if (_g->specialRooms[k].name == name) return static_cast<int>(k);
    // Counting placed rooms under -1 finds none, so a quota of one fails for a kind that is not in
    // the settings.
    return -1;
  }

  // Every rule of an accepted layout; returns the number of broken ones (each reported).
  void Check(int level, Outcome outcome) {
    const auto& tree = _g->levelTree;
    ASSERT_FALSE(tree.empty());
    // Only x and y are used below: x is the corridor length along the layout's first axis, y along
    // its second.
    const eng::Vec3 gap = _g->corridorSizes;
    const Node& root = tree[0];
    EXPECT_EQ(root.parentNode, -1);
    EXPECT_EQ(root.localExitIndex, -1);
    EXPECT_EQ(root.parentExitIndex, -1);
    EXPECT_EQ(root.position, eng::Vec2(0, 0));
    EXPECT_TRUE(root.mainBranch);

    for (size_t i = 0; i < tree.size(); ++i) {
      const Node& n = tree[i];
      const RoomPrefab& room = *n.roomPrefab;
      EXPECT_EQ(n.roomRect, _g->GetRectFromPosition(room, n.position, n.rotation));
      std::array<int, 4> allowed;
      // Only the first count entries are filled in, so the search must stop there and not at the
      // end of the array.
      const int count = room.AllowedRotations(allowed);
      EXPECT_NE(std::find(allowed.begin(), allowed.begin() + count, n.rotation), allowed.begin() + count);

      // Each exit is free, faces the parent, or carries exactly one child.
      std::multiset<int> used(n.freeExitsIndexes.begin(), n.freeExitsIndexes.end());
      // A multiset keeps duplicates, so an exit used twice shows up as well as one left out. With
      // four exits, free {1, 3}, parent exit 0 and a child on exit 2 give {0, 1, 2, 3}.
      if (n.localExitIndex >= 0) used.insert(n.localExitIndex);
      for (const int32_t c : n.childNodes) {
        // Children come after their parent in the tree, which also rules out cycles. The assert
        // stops before a negative index could reach tree[c].
        ASSERT_GT(c, static_cast<int32_t>(i));
        EXPECT_EQ(tree[c].parentNode, static_cast<int32_t>(i));
        used.insert(tree[c].parentExitIndex);
      }
      std::multiset<int> all;
      for (size_t e = 0; e < room.exits.size(); ++e) all.insert(static_cast<int>(e));
      EXPECT_EQ(used, all) << "room " << i;

      if (i == 0) continue;
      ASSERT_GE(n.parentNode, 0);
      const Node& p = tree[n.parentNode];
      // A room is never joined directly to another copy of the same template.
      EXPECT_NE(n.roomPrefab, p.roomPrefab);
      const auto& pe = p.roomPrefab->exits[n.parentExitIndex];
      const auto& ce = room.exits[n.localExitIndex];
      const eng::Vec2 d = pe.RotatedDirection(p.rotation);
      EXPECT_EQ(ce.RotatedDirection(n.rotation), -d);
      const eng::Vec2 a = _g->DoorwayPoint(p, n.parentExitIndex), b = _g->DoorwayPoint(n, n.localExitIndex);
      // The two doorways lie one corridor length apart, straight along the parent's exit
      // direction. For direction (1, 0) and a gap of 4, b.x - a.x is 4 and the y values match.
      EXPECT_NEAR(b.x - a.x, d.x * gap.x, 1e-3f);
      EXPECT_NEAR(b.y - a.y, d.y * gap.y, 1e-3f);
      // Doorways meet at one height: a parent at 0 with its exit at 2 puts a child whose exit is
      // at 0 at height 2.
      EXPECT_NEAR(p.globalHeight + pe.RotatedPosition(p.rotation).y, n.globalHeight + ce.RotatedPosition(n.rotation).y,
                  1e-4f);
      if (n.mainBranch) {
        EXPECT_TRUE(p.mainBranch);
        EXPECT_EQ(n.globalBranchLevel, n.localBranchLevel);
      } else if (n.localBranchLevel == 0) {
        // Level 0 off the main branch is the first room of a side branch. It may hang only from a
        // main-branch room that is neither at level 0 nor the last one.
        EXPECT_TRUE(p.mainBranch);
        EXPECT_NE(p.localBranchLevel, 0);
        EXPECT_FALSE(p.finalNodeInBranch);
      } else {
        EXPECT_EQ(p.localBranchLevel, n.localBranchLevel - 1);
      }
    }

    for (size_t i = 0; i < tree.size(); ++i)
      for (size_t j = i + 1; j < tree.size(); ++j)
        EXPECT_FALSE(tree[i].roomRect.Overlaps(tree[j].roomRect)) << i << " and " << j;
    // The rectangles above cover rooms only; the corridors between them are judged by the
    // generator's own test.
    EXPECT_EQ(_g->CorridorTest(), LevelPrefabSticher::kAccepted);

    // Quotas: one end room, or one boss room every fifth level; one statue and one treasure room.
    std::map<int, int> placed;
    for (const Node& n : tree)
      if (auto it = _kindOf.find(n.roomPrefab); it != _kindOf.end()) ++placed[it->second];
    // A kind may be placed more often than it had to be, so the remaining count can drop below
    // zero, but nothing may still be owed.
    for (const auto& kind : _g->specialRooms) EXPECT_LE(kind.remainingCount, 0) << kind.name;
    const bool bossLevel = level % 5 == 0;
    EXPECT_EQ(placed[KindIndex("End room")], bossLevel ? 0 : 1) << level;
    EXPECT_EQ(placed[KindIndex("Boss room")], bossLevel ? 1 : 0) << level;
    EXPECT_EQ(placed[KindIndex("Statue room")], 1);
    EXPECT_EQ(placed[KindIndex("Treasure room")], 1);
    for (const Node& n : tree) {
      const auto it = _kindOf.find(n.roomPrefab);
      if (it == _kindOf.end()) continue;
      const auto& kind = _g->specialRooms[it->second];
      if (kind.name == "End room") { EXPECT_TRUE(n.finalNodeInBranch); }
      if (kind.name == "Treasure room") { EXPECT_FALSE(n.mainBranch); }
      if (kind.name == "Statue room") {
        EXPECT_TRUE(n.mainBranch);
        EXPECT_GE(n.localBranchLevel, kind.minDistanceFromStart);
      }
    }

    // The size limit is checked only for a normally generated layout; a fallback one is exempt. It
    // applies to the spread of node positions, not to the outer edges of the rooms.
    if (outcome == Outcome::generated) {
      eng::Vec2 lo(1e9f), hi(-1e9f);
      for (const Node& n : tree) {
        lo = glm::min(lo, n.position);
        hi = glm::max(hi, n.position);
      }
      EXPECT_LE(hi.x - lo.x, _g->maxDimensions.x);
      EXPECT_LE(hi.y - lo.y, _g->maxDimensions.y);
    }
  }

  LevelPrefabSticher* _g = nullptr;
  std::map<const RoomPrefab*, int> _kindOf;
};

// Every level 1..10 of the first seeds; KF_LAYOUT_SEEDS sets how many (200 by default, which
// stays seconds-fast under the sanitizers; the full sweep runs 2000 in the Release build).
TEST_F(ShippedLayouts, EveryAcceptedLayoutKeepsTheRules) {
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);  // one info line per level otherwise
  eng::LogCapture log;
  const char* env = std::getenv("KF_LAYOUT_SEEDS");
  // The last check needs at least 10 seeds to pass, since its limit is seeds * 10 / 100 in whole
  // numbers. The default 200 seeds make 2000 layouts and allow at most 19 fallbacks. Text that is
  // not a number gives 0 seeds.
  const uint32_t seeds = env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 200;
  std::map<Outcome, int> outcomes;
  for (uint32_t seed = 1; seed <= seeds && !HasFailure(); ++seed) {
    for (int level = 1; level <= 10; ++level) {
      // Levels stay below 16, so no two pairs share a seed: seed 1 with level 10 gives 26, seed 2
      // with level 1 gives 33.
      eng::Random::Seed(seed * 16 + static_cast<uint32_t>(level));
      _g->dungeonLevel = level;
      _g->LevelGenWithIteration(500);
      ++outcomes[_g->LastOutcome()];
      ASSERT_NE(_g->LastOutcome(), Outcome::failed) << "seed " << seed << ", level " << level;
      Check(level, _g->LastOutcome());
      // A fatal assert inside Check returns only from Check, so the failure has to be looked up
      // here. The break leaves the levels, and the outer condition then ends the seeds, so only
      // the first broken layout is reported.
      if (HasFailure()) {
        ADD_FAILURE() << "seed " << seed << ", level " << level;
        break;
      }
    }
  }
  eng::Log::SetMinimumLevel(eng::LogLevel::Info);
  // The fallback is the exception, not the rule.
  EXPECT_LT(outcomes[Outcome::fallback], static_cast<int>(seeds * 10 / 100));
}

}  // namespace
}  // namespace dungeon::test
