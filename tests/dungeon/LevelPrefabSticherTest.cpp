/*
 * Checks the layout generator's rules at three levels: single helpers on hand-made trees, one
 * attempt through GenerateLevelTree, and the retrying driver LevelGenWithIteration. A typical test
 * writes room templates, changes settings, calls Prepare, and then seeds the random stream before
 * each attempt. An attempt returns a result code and leaves its nodes in levelTree, where parents
 * and children refer to each other by index and node 0 is the starting room. Sweeps over many
 * seeds skip rejected attempts, so some also require a minimum number of accepted ones.
 */
#include "DungeonFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace dungeon::test {
namespace {

using P = SpecialRoomBranchPlacement;
constexpr int kAccepted = LevelPrefabSticher::kAccepted;

// Matches by pointer, so the room must be the one RoomOf returns for the same reference.
int CountOf(const LevelPrefabSticher& g, const RoomPrefab* room) {
  return static_cast<int>(std::count_if(g.levelTree.begin(), g.levelTree.end(),
                                        [room](const Node& n) { return n.roomPrefab == room; }));
}

// --- ranges --------------------------------------------------------------------------------

TEST_F(DungeonTest, BranchLengthRangesExcludeTheirUpperBound) {
  LevelPrefabSticher& g = BasicGenerator();
  g.mainBranchLengthMinMax = {2, 5};
  // With the upper bound excluded, {0, 1} can only draw 0. There are no secondary branches, and
  // the tree size is the main length plus one.
  g.secondaryBranchesCountMinMax = {0, 1};
  ASSERT_TRUE(g.Prepare());
  std::set<size_t> sizes;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    eng::Random::Seed(seed);
    if (g.GenerateLevelTree() != kAccepted) continue;
    sizes.insert(g.levelTree.size());
    for (size_t i = 1; i < g.levelTree.size(); ++i) EXPECT_TRUE(g.levelTree[i].mainBranch);
  }
  // Equality works in both directions: each length must turn up somewhere in the 300 seeds, and a
  // main length of 5, which would give 6 nodes, must not.
  EXPECT_EQ(sizes, (std::set<size_t>{3, 4, 5}));  // main lengths 2, 3, 4 after the starting room

  // A range one wide leaves a single length, 3, so each accepted tree has 4 nodes.
  g.mainBranchLengthMinMax = {3, 4};
  g.Prepare();
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    eng::Random::Seed(seed);
    if (g.GenerateLevelTree() == kAccepted) { EXPECT_EQ(g.levelTree.size(), 4u); }
  }
}

TEST_F(DungeonTest, WithoutSpecialKindsEveryPositionTakesAnOrdinaryRoom) {
  LevelPrefabSticher& g = BasicGenerator();
  g.mainBranchLengthMinMax = {4, 7};
  g.secondaryBranchesCountMinMax = {1, 3};
  ASSERT_TRUE(g.Prepare());
  std::set<const RoomPrefab*> ordinary;
  for (const auto& r : g.normalRooms) ordinary.insert(g.RoomOf(r));
  int accepted = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    eng::Random::Seed(seed);
    if (g.GenerateLevelTree() != kAccepted) continue;
    ++accepted;
    EXPECT_EQ(g.levelTree[0].roomPrefab, g.RoomOf(g.startingRooms[0]));
    // Starts at 1 because node 0 takes its room from startingRooms, as checked just above.
    for (size_t i = 1; i < g.levelTree.size(); ++i) EXPECT_TRUE(ordinary.count(g.levelTree[i].roomPrefab));
  }
  // Guards against a sweep in which nearly every attempt is rejected and the checks above hardly
  // run.
  EXPECT_GT(accepted, 20);
}

TEST_F(DungeonTest, SpecialCountRangeIncludesBothEnds) {
  LevelPrefabSticher& g = BasicGenerator();
  WriteRoom("rooms/vault.json", "Vault", 6, 6, {South(6, 6), North(6, 6)});
  // Fixes the main length at 6, with positions 0 to 5. Position 0 is too close to the start, and a
  // template never joins itself, so three vaults fit only at positions 1, 3 and 5.
  g.mainBranchLengthMinMax = {6, 7};
  g.specialRooms = {MakeKind("Vault", Refs({"rooms/vault.json"}), 1, 3, P::main, 1)};
  ASSERT_TRUE(g.Prepare());
  const RoomPrefab* vault = g.RoomOf(g.specialRooms[0].roomPrefabs[0]);
  std::set<int> counts;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    eng::Random::Seed(seed);
    if (g.GenerateLevelTree() != kAccepted) continue;
    counts.insert(CountOf(g, vault));
    EXPECT_NE(g.levelTree[1].roomPrefab, vault);  // position 0 is below minDistanceFromStart
  }
  // Unlike the branch ranges, a kind's count range includes its maximum, so 3 has to appear as
  // well.
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));
}

// --- quotas and chances -----------------------------------------------------------------------

// A hand-made partial layout: which nodes exist decides the open positions.
Node Placed(bool main, int localLevel, bool final = false) {
  // No template or geometry is set, so the counting below has to work from the branch flags alone.
  Node n;
  n.mainBranch = main;
  n.localBranchLevel = localLevel;
  n.finalNodeInBranch = final;
  return n;
}

TEST_F(DungeonTest, FillRemainingValidRoomCountCountsOpenPositions) {
  // The last three fields are expectations. Open is the number of positions the kind could still
  // take, and chance is the remaining quota divided by it: 1 room left for 4 positions gives 0.25.
  // A false result means that quota is left but no position is.
  struct Case {
    const char* what;
    P placement;
    int minDistance, everyNth, level, remaining, mainLength;
    std::vector<int> secondaries;
    std::vector<Node> tree;
    bool result;
    int open;
    float chance;
  };
  // The starting room followed by main positions 0 and 1. The starting room also has local level
  // 0, which matters when a kind's distance is 0.
  const std::vector<Node> mainTwo = {Placed(true, 0), Placed(true, 0), Placed(true, 1)};
  // For main length 4 and distance 1, positions 1 to 3 qualify and one is filled, leaving 2. With
  // distance 0 the starting room is counted too, so 4 - 3 leaves 1. Secondary lengths add up: 3 +
  // 2 less one placed room is 4. Branch end kinds count branches instead: one main and two
  // secondary ends, with one already final, leave 2.
  const std::vector<Case> cases = {
      {"quota spent", P::main, 1, -1, 1, 0, 4, {}, mainTwo, true, -1, 0},
      {"main: quota equals open positions", P::main, 1, -1, 1, 2, 4, {}, mainTwo, true, 2, 1},
      {"main: the starting room counts as placed", P::main, 0, -1, 1, 1, 4, {}, mainTwo, true, 1, 1},
      {"main: no position left", P::main, 3, -1, 1, 1, 3, {}, mainTwo, false, 0, 0},
      {"both: main spent, secondaries open", P::both, 0, -1, 1, 1, 3, {2, 1},
       {Placed(true, 0), Placed(true, 0), Placed(true, 1), Placed(false, 0)}, true, 2, 0.5f},
      {"secondary: branches shorter than the distance", P::secondary, 2, -1, 1, 1, 5, {1}, mainTwo, false, 0, 0},
      {"secondary: open positions", P::secondary, 0, -1, 1, 1, 5, {3, 2}, {Placed(true, 0), Placed(false, 0)}, true, 4,
       0.25f},
      {"branch end normal off its levels", P::branch_end_normal, 0, 5, 10, 1, 5, {1, 1}, mainTwo, false, 0, 0},
      {"branch end normal on its levels", P::branch_end_normal, 0, 5, 4, 1, 5, {1, 1},
       {Placed(true, 0), Placed(true, 0, true)}, true, 2, 0.5f},
      {"branch end normal with no rhythm", P::branch_end_normal, 0, -1, 5, 1, 5, {1}, mainTwo, true, 2, 0.5f},
      {"every Nth level off its levels", P::branch_end_everyNthLevel, 0, 5, 4, 1, 5, {1}, mainTwo, false, 0, 0},
      {"every Nth level on its levels", P::branch_end_everyNthLevel, 0, 5, 15, 1, 5, {}, mainTwo, true, 1, 1},
  };
  LevelPrefabSticher& g = MakeGenerator();
  for (const Case& c : cases) {
    Kind kind;
    kind.placement = c.placement;
    kind.minDistanceFromStart = c.minDistance;
    kind.everyNthLevel = c.everyNth;
    kind.remainingCount = c.remaining;
    // Starting values that no computed result in the table equals. A spent quota must leave the -1
    // alone but still overwrite the chance with 0.
    kind.remainingPossibleRooms = -1;
    kind.chance = 0.77f;
    g.dungeonLevel = c.level;
    g.levelTree = c.tree;
    EXPECT_EQ(g.FillRemainingValidRoomCount(kind, c.mainLength, c.secondaries), c.result) << c.what;
    EXPECT_EQ(kind.remainingPossibleRooms, c.open) << c.what;
    EXPECT_FLOAT_EQ(kind.chance, c.chance) << c.what;
  }
}

TEST_F(DungeonTest, QuotaMatchingItsOpenPositionsIsCertain) {
  LevelPrefabSticher& g = BasicGenerator();
  WriteRoom("rooms/vault.json", "Vault", 6, 6, {South(6, 6), North(6, 6)});
  WriteRoom("rooms/vault2.json", "Vault 2", 6, 6, {South(6, 6), North(6, 6)});
  // Main positions 1 and 2 are open; two templates, because a template never joins itself.
  g.specialRooms = {MakeKind("Vault", Refs({"rooms/vault.json", "rooms/vault2.json"}), 2, 2, P::main, 1)};
  ASSERT_TRUE(g.Prepare());
  const std::set<const RoomPrefab*> vaults = {g.RoomOf(g.specialRooms[0].roomPrefabs[0]),
                                              g.RoomOf(g.specialRooms[0].roomPrefabs[1])};
  int accepted = 0;
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    eng::Random::Seed(seed);
    // Two rooms for two open positions gives chance 1, and after the first is placed, one for one
    // gives 1 again. An attempt may still fail for other reasons, but not because of the quota.
    const int code = g.GenerateLevelTree();
    EXPECT_NE(code, LevelPrefabSticher::kQuotaNotMet);
    if (code != kAccepted) continue;
    ++accepted;
    ASSERT_EQ(g.levelTree.size(), 4u);
    // Node i holds main position i - 1, so node 1 is position 0, which is below the kind's
    // distance of 1.
    EXPECT_FALSE(vaults.count(g.levelTree[1].roomPrefab));
    EXPECT_TRUE(vaults.count(g.levelTree[2].roomPrefab));
    EXPECT_TRUE(vaults.count(g.levelTree[3].roomPrefab));
  }
  EXPECT_GT(accepted, 10);
}

TEST_F(DungeonTest, KindsWhoseChancesReachOneLeaveNoOrdinaryRoom) {
  LevelPrefabSticher& g = BasicGenerator();
  WriteRoom("rooms/a.json", "A", 6, 6, {South(6, 6), North(6, 6)});
  WriteRoom("rooms/b.json", "B", 6, 6, {South(6, 6), North(6, 6)});
  // Both want the last main position with chance 1: S = 2, so one of them takes it and the
  // other's quota fails the attempt.
  g.specialRooms = {MakeKind("A", Refs({"rooms/a.json"}), 1, 1, P::main, 2),
                    MakeKind("B", Refs({"rooms/b.json"}), 1, 1, P::main, 2)};
  ASSERT_TRUE(g.Prepare());
  const RoomPrefab* a = g.RoomOf(g.specialRooms[0].roomPrefabs[0]);
  const RoomPrefab* b = g.RoomOf(g.specialRooms[1].roomPrefabs[0]);
  std::map<const RoomPrefab*, int> last;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    eng::Random::Seed(seed);
    const int code = g.GenerateLevelTree();
    // The room may simply not fit. Otherwise the attempt must end with the unmet quota, since only
    // one of the two kinds can have the last position.
    if (code == LevelPrefabSticher::kNoRoomAttached) continue;
    EXPECT_EQ(code, LevelPrefabSticher::kQuotaNotMet);
    // The quota is judged after the rooms are placed, so the rejected tree is still complete and
    // its last room can be read.
    ASSERT_EQ(g.levelTree.size(), 4u);
    ++last[g.levelTree[3].roomPrefab];
  }
  EXPECT_EQ(last.size(), 2u);
  // Each kind has to win a fair share of the 200 seeds, so a fixed preference for the first or the
  // last kind would show up.
  EXPECT_GT(last[a], 40);
  EXPECT_GT(last[b], 40);
}

TEST_F(DungeonTest, ADrawOnASharedBoundaryGoesToTheLaterKindAfterBothDrew) {
  LevelPrefabSticher& g = BasicGenerator();
  WriteRoom("rooms/a.json", "A", 6, 6, {South(6, 6), North(6, 6)});
  WriteRoom("rooms/b.json", "B", 6, 6, {South(6, 6), North(6, 6)});
  g.specialRooms = {MakeKind("A", Refs({"rooms/a.json", "rooms/b.json"}), 1, 1, P::both),
                    MakeKind("B", Refs({"rooms/b.json", "rooms/a.json"}), 1, 1, P::both)};
  ASSERT_TRUE(g.Prepare());
  // Sets the intervals by hand: the first kind covers 0 to 0.5 and the second 0.5 to 1, both ends
  // included. A value of 0.5 lies in both, so both draw a template and the later one wins. A value
  // of 1.5 lies in neither.
  g.specialRooms[0].chanceSum = 0;
  g.specialRooms[0].chance = 0.5f;
  g.specialRooms[1].chanceSum = 0.5f;
  g.specialRooms[1].chance = 0.5f;
  const std::vector<size_t> candidates = {0, 1};
  struct Case {
    float v;
    int winner;
    int templateDraws;
  } cases[] = {{0.f, 0, 1}, {0.25f, 0, 1}, {0.5f, 1, 2}, {0.75f, 1, 1}, {1.f, 1, 1}, {1.5f, -1, 0}};
  for (const Case& c : cases) {
    eng::Random::Seed(9);
    // A copy of the freshly seeded stream, advanced by the expected number of draws. Equal state
    // hashes at the end prove that the call used exactly that many random numbers, which keeps
    // seeded layouts reproducible.
    eng::RandomStream expected = eng::Random::Game();
    for (int i = 0; i < c.templateDraws; ++i) expected.Range(0, 2);
    // Neither a kind's index nor the -1 for no winner, so an output that is never written would be
    // noticed.
    int taken = -2;
    const RoomPrefab* pick = g.TakeSpecialRoom(candidates, c.v, taken);
    EXPECT_EQ(taken, c.winner) << c.v;
    EXPECT_EQ(pick != nullptr, c.winner >= 0) << c.v;
    EXPECT_EQ(eng::Random::Game().StateHash(), expected.StateHash()) << c.v;
  }
}

// --- placement rules ------------------------------------------------------------------------

class LevelRhythmTest : public DungeonTest {
 protected:
  // Returns the generator before Prepare, so a test that generates has to call it first. Both room
  // templates have a single doorway and can't have a child room. The End kind is meant for levels
  // that are not multiples of 5 and the Boss kind for those that are.
  LevelPrefabSticher& Generator() {
    LevelPrefabSticher& g = BasicGenerator();
    WriteRoom("rooms/end.json", "End", 8, 8, {South(8, 8)}, true, 1);
    WriteRoom("rooms/boss.json", "Boss", 12, 12, {South(12, 12)}, true, 2);
    g.mainBranchLengthMinMax = {3, 5};
    g.secondaryBranchesCountMinMax = {1, 3};
    g.secondaryBranchLengthMinMax = {1, 3};
    g.specialRooms = {MakeKind("End", Refs({"rooms/end.json"}), 1, 1, P::branch_end_normal, 2, 5),
                      MakeKind("Boss", Refs({"rooms/boss.json"}), 1, 1, P::branch_end_everyNthLevel, 2, 5)};
    return g;
  }
};

TEST_F(LevelRhythmTest, EveryNthLevelKindStandsOnMultiplesAndTheBranchEndKindElsewhere) {
  LevelPrefabSticher& g = Generator();
  ASSERT_TRUE(g.Prepare());
  const RoomPrefab* end = g.RoomOf(g.specialRooms[0].roomPrefabs[0]);
  const RoomPrefab* boss = g.RoomOf(g.specialRooms[1].roomPrefabs[0]);
  eng::LogCapture quiet;
  for (int level = 1; level <= 10; ++level) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      // Gives each pair its own seed: level 3 with seed 2 uses 203. Levels stay below 100, so no
      // two pairs collide.
      eng::Random::Seed(seed * 100 + level);
      g.dungeonLevel = level;
      g.LevelGenWithIteration(500);
      // A fallback level is not accepted here, only one that passed the attempt's checks.
      ASSERT_EQ(g.LastOutcome(), LevelPrefabSticher::GenerationOutcome::generated) << level;
      const bool bossLevel = level % 5 == 0;
      EXPECT_EQ(CountOf(g, boss), bossLevel ? 1 : 0) << level;
      EXPECT_EQ(CountOf(g, end), bossLevel ? 0 : 1) << level;
      for (const Node& n : g.levelTree) {
        if (n.roomPrefab == end) { EXPECT_TRUE(n.finalNodeInBranch); }
        if (n.roomPrefab == boss && n.mainBranch) { EXPECT_TRUE(n.finalNodeInBranch); }
        // The distance of 2 is checked on the main branch only. Secondary branches are 1 or 2
        // rooms long here, so their local levels are just 0 and 1.
        if ((n.roomPrefab == end || n.roomPrefab == boss) && n.mainBranch) { EXPECT_GE(n.localBranchLevel, 2); }
      }
    }
  }
}

TEST_F(LevelRhythmTest, QuotaIsZeroOffTheKindsLevels) {
  LevelPrefabSticher& g = Generator();
  struct Case {
    // Both kinds have a count range of 1 to 1, so the quota is either 1 or 0 and no seed is
    // needed. Level 0 counts as a multiple of 5 and belongs to the boss.
    int level;
    int endQuota, bossQuota;
  } cases[] = {{1, 1, 0}, {4, 1, 0}, {5, 0, 1}, {10, 0, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(g.specialRooms[0].DrawQuota(c.level), c.endQuota) << c.level;
    EXPECT_EQ(g.specialRooms[1].DrawQuota(c.level), c.bossQuota) << c.level;
  }
  g.specialRooms[1].everyNthLevel = -1;  // negative: every level
  EXPECT_EQ(g.specialRooms[1].DrawQuota(3), 1);
  EXPECT_TRUE(g.specialRooms[1].LevelConditionHolds(3));
}

TEST_F(DungeonTest, SecondaryBranchesHangFromInnerMainBranchRooms) {
  LevelPrefabSticher& g = BasicGenerator();
  g.mainBranchLengthMinMax = {3, 6};
  g.secondaryBranchesCountMinMax = {1, 4};
  g.secondaryBranchLengthMinMax = {1, 3};
  ASSERT_TRUE(g.Prepare());
  int branches = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    eng::Random::Seed(seed);
    if (g.GenerateLevelTree() != kAccepted) continue;
    for (const Node& n : g.levelTree) {
      // Keeps only the first room of each secondary branch, the one whose parent is a main-branch
      // room.
      if (n.mainBranch || n.localBranchLevel != 0) continue;
      ++branches;
      ASSERT_GT(n.parentNode, 0);
      const Node& parent = g.levelTree[n.parentNode];
      EXPECT_TRUE(parent.mainBranch);
      // With a main length of 3 the local levels are 0, 1 and 2. Level 0 and the final room are
      // excluded, so only the room at level 1 can carry a branch.
      EXPECT_NE(parent.localBranchLevel, 0);     // neither the starting room nor the first room
      EXPECT_FALSE(parent.finalNodeInBranch);    // nor the last main-branch room
      // Entering a secondary branch does not raise the global level: its first room has the same
      // value as the room it hangs from.
      EXPECT_EQ(n.globalBranchLevel, parent.globalBranchLevel);
    }
  }
  EXPECT_GT(branches, 50);
}

TEST_F(DungeonTest, NoRoomToHangASecondaryBranchFromFailsWithThree) {
  LevelPrefabSticher& g = BasicGenerator();
  g.secondaryBranchesCountMinMax = {1, 2};
  // These ranges give main lengths 0 and 1. Neither leaves a room between the first and the last,
  // while {1, 2} above demands exactly one secondary branch, so each seed must fail in the same
  // way.
  for (const Vector2Int main : {Vector2Int{0, 1}, Vector2Int{1, 2}}) {
    g.mainBranchLengthMinMax = main;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      eng::Random::Seed(seed);
      EXPECT_EQ(g.GenerateLevelTree(), LevelPrefabSticher::kNoBranchParent) << main.x;
    }
  }
}

TEST_F(DungeonTest, ATemplateIsNeverJoinedToItself) {
  LevelPrefabSticher& g = BasicGenerator();
  g.normalRooms = Refs({"rooms/cross.json"});
  ASSERT_TRUE(g.Prepare());
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    eng::Random::Seed(seed);
    // The failed attempt leaves its partial tree behind: the starting room and the first cross.
    EXPECT_EQ(g.GenerateLevelTree(), LevelPrefabSticher::kNoRoomAttached);  // the second cross has nowhere to go
    EXPECT_EQ(g.levelTree.size(), 2u);
  }
  g.normalRooms = Refs({"rooms/cross.json", "rooms/passage.json"});
  g.mainBranchLengthMinMax = {5, 8};
  g.secondaryBranchesCountMinMax = {1, 3};
  ASSERT_TRUE(g.Prepare());
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    eng::Random::Seed(seed);
    // The result code is ignored on purpose: the rule has to hold in rejected trees as well.
    g.GenerateLevelTree();
    for (const Node& n : g.levelTree)
      if (n.parentNode >= 0) { EXPECT_NE(n.roomPrefab, g.levelTree[n.parentNode].roomPrefab); }
  }
}

TEST_F(DungeonTest, LeastUsedTemplatesComeFirstAcrossLevels) {
  LevelPrefabSticher& g = BasicGenerator();
  WriteRoom("rooms/a.json", "A", 6, 6, {South(6, 6), North(6, 6)});
  WriteRoom("rooms/b.json", "B", 6, 6, {South(6, 6), North(6, 6)});
  WriteRoom("rooms/c.json", "C", 6, 6, {South(6, 6), North(6, 6)});
  Kind kind = MakeKind("Shrine", Refs({"rooms/a.json", "rooms/b.json", "rooms/c.json"}), 1, 1, P::main, 1);
  kind.minimizeRepeating = true;
  g.specialRooms = {kind};
  ASSERT_TRUE(g.Prepare());
  eng::LogCapture quiet;
  // Seeded once, outside the loop, so that the six levels continue one random stream instead of
  // repeating the same layout.
  eng::Random::Seed(3);
  std::vector<const RoomPrefab*> picked;
  for (int level = 1; level <= 6; ++level) {
    g.LevelGenWithIteration(500);
    ASSERT_EQ(g.LastOutcome(), LevelPrefabSticher::GenerationOutcome::generated);
    for (const auto& r : g.specialRooms[0].roomPrefabs)
      if (CountOf(g, g.RoomOf(r)) == 1) picked.push_back(g.RoomOf(r));
    const auto& counts = g.specialRooms[0].repeatCounters;
    ASSERT_EQ(counts.size(), 3u);
    // The counters keep running from level to level and must grow by one per finished level,
    // however many attempts it took. Placements in rejected attempts must therefore not stay in
    // the count. The next check keeps the most and least used templates at most one apart.
    EXPECT_EQ(counts[0] + counts[1] + counts[2], level);
    EXPECT_LE(*std::max_element(counts.begin(), counts.end()) - *std::min_element(counts.begin(), counts.end()), 1);
  }
  ASSERT_EQ(picked.size(), 6u);
  // Each round of three levels uses every template once.
  EXPECT_EQ(std::set<const RoomPrefab*>(picked.begin(), picked.begin() + 3).size(), 3u);
  EXPECT_EQ(std::set<const RoomPrefab*>(picked.begin() + 3, picked.end()).size(), 3u);
}

// --- joining --------------------------------------------------------------------------------

TEST_F(DungeonTest, ConnectRoomJoinsFacingExitsAcrossTheCorridorGap) {
  WriteRoom("rooms/start.json", "Start", 8, 8, {North(8, 8, 1.0f), East(8, 8)});
  WriteRoom("rooms/south_only.json", "South only", 8, 6, {South(8, 6, 0.5f)}, false);
  WriteRoom("rooms/east_only.json", "East only", 8, 6, {East(8, 6)}, false);
  WriteRoom("rooms/east_turning.json", "East turning", 8, 6, {East(8, 6)}, true);
  LevelPrefabSticher& g = MakeGenerator();
  // Rooms joined along x are 3 apart and rooms joined along z are 4 apart, as the positions below
  // show.
  g.corridorSizes = {3, 4, 2};
  const RoomPrefab* start = g.RoomOf(Ref("rooms/start.json"));
  const RoomPrefab* south = g.RoomOf(Ref("rooms/south_only.json"));
  const RoomPrefab* east = g.RoomOf(Ref("rooms/east_only.json"));
  const RoomPrefab* turning = g.RoomOf(Ref("rooms/east_turning.json"));
  ASSERT_TRUE(start && south && east && turning);

  // Restores a tree with just the starting room at the origin, raised to height 2, with both exits
  // free. Each attempt needs this because a successful join uses up an exit.
  auto reset = [&] {
    g.levelTree.clear();
    Node root;
    root.roomPrefab = start;
    root.roomRect = g.GetRectFromPosition(*start, {0, 0}, 0);
    root.freeExitsIndexes = {0, 1};
    root.globalHeight = 2;
    g.levelTree.push_back(root);
  };

  reset();
  const Node* n = g.ConnectRoom(south, 0);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->localExitIndex, 0);
  EXPECT_EQ(n->parentExitIndex, 0);
  EXPECT_EQ(n->rotation, 0);
  // Half the starting room's depth, the corridor gap, and half the new room's depth: 4 + 4 + 3 =
  // 11. The 8 by 6 footprint around (0, 11) then begins at (-4, 8).
  EXPECT_EQ(n->position, eng::Vec2(0, 4 + 4 + 3));               // doorways 4 apart along z
  EXPECT_EQ(n->roomRect, (LevelGeneration::Rect{-4, 8, 8, 6}));
  // Parent height 2 plus its doorway at 1 less the new doorway at 0.5 gives 2.5, so both doorways
  // lie at height 3.
  EXPECT_FLOAT_EQ(n->globalHeight, 2 + 1.0f - 0.5f);             // the doorway floors meet
  EXPECT_EQ(n->parentNode, 0);
  EXPECT_EQ(g.levelTree[0].childNodes, std::vector<int32_t>{1});
  // A join uses up one exit on each side: the parent keeps only exit 1, and the new room, which
  // had a single exit, has none left.
  EXPECT_EQ(g.levelTree[0].freeExitsIndexes, std::vector<int32_t>{1});
  EXPECT_TRUE(g.levelTree[1].freeExitsIndexes.empty());

  reset();
  EXPECT_EQ(g.ConnectRoom(east, 0), nullptr);  // faces +x only and may not turn
  // A failed join must not leave a half-made node behind.
  EXPECT_EQ(g.levelTree.size(), 1u);

  reset();
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    reset();
    eng::Random::Seed(seed);
    const Node* t = g.ConnectRoom(turning, 0);
    ASSERT_NE(t, nullptr);
    // Its +x exit turned to face -z (one quarter) or -x (two quarters).
    if (t->parentExitIndex == 0) {
      EXPECT_EQ(t->rotation, 1);
      EXPECT_EQ(t->position, eng::Vec2(0, 4 + 4 + 4));
    } else {
      EXPECT_EQ(t->rotation, 2);
      EXPECT_EQ(t->position, eng::Vec2(4 + 3 + 4, 0));
    }
  }

  // Both places taken: nothing fits.
  reset();
  Node blocker;
  blocker.roomPrefab = start;
  // Covers x -20 to 20 and z 5 to 35, where the room beyond the first exit would go. The second
  // blocker covers x 5 to 35 and z -20 to 4, the place beyond the other exit.
  blocker.roomRect = {-20, 5, 40, 30};
  g.levelTree.push_back(blocker);
  blocker.roomRect = {5, -20, 30, 24};
  g.levelTree.push_back(blocker);
  EXPECT_EQ(g.ConnectRoom(turning, 0), nullptr);
  // The free exits must be the same and in the same order after a failed search.
  EXPECT_EQ(g.levelTree[0].freeExitsIndexes, (std::vector<int32_t>{0, 1}));
  // Touching footprints are allowed: a blocker ending exactly at the candidate's edge.
  g.levelTree.resize(1);
  blocker.roomRect = {-4, 14, 8, 5};
  g.levelTree.push_back(blocker);
  // True means that the place is free. The candidate spans z 8 to 14 and the blocker begins at 14,
  // so they only touch. Moved by half a unit, the candidate reaches 14.5 and overlaps.
  EXPECT_TRUE(g.CheckRoomCollisions({-4, 8, 8, 6}));
  EXPECT_FALSE(g.CheckRoomCollisions({-4, 8.5f, 8, 6}));
}

// --- corridors ------------------------------------------------------------------------------

class CorridorFixture : public DungeonTest {
 public:
  void SetUp() override {
    DungeonTest::SetUp();
    // A 2x2 stand-in room with a doorway on each side: 0 +x, 1 -x, 2 +z, 3 -z.
    WriteRoom("rooms/dot.json", "Dot", 2, 2, {East(2, 2), West(2, 2), North(2, 2), South(2, 2)});
    // Used as an obstacle: ten units square, so a corridor through its centre is clearly blocked.
    WriteRoom("rooms/block.json", "Block", 10, 10, {South(10, 10)});
    _g = &MakeGenerator();
    _dot = _g->RoomOf(Ref("rooms/dot.json"));
    _block = _g->RoomOf(Ref("rooms/block.json"));
  }
  // Makes an unrotated, unconnected node and does not add it to the tree.
  Node At(const RoomPrefab* room, eng::Vec2 p) {
    Node n;
    n.roomPrefab = room;
    n.position = p;
    n.roomRect = _g->GetRectFromPosition(*room, p, 0);
    return n;
  }
  // A corridor from doorway `from` to doorway `to` (same x or same z), between two dots.
  void Link(eng::Vec2 from, eng::Vec2 to) {
    // Finds the axis by exact comparison, so the two points must share a coordinate exactly. For
    // (5, 0) to (25, 0) the step is (1, 0), and the dots, which are 1 unit from centre to edge,
    // are centred at (4, 0) and (26, 0).
    const bool alongX = from.y == to.y;
    const eng::Vec2 step = alongX ? eng::Vec2(from.x < to.x ? 1 : -1, 0) : eng::Vec2(0, from.y < to.y ? 1 : -1);
    // Returns indexes in the order in which the dot's doorways were written in SetUp, so the two
    // must be changed together.
    auto exitFacing = [](eng::Vec2 d) { return d.x > 0 ? 0 : d.x < 0 ? 1 : d.y > 0 ? 2 : 3; };
    // The parent is kept as an index because adding the child may move the vector's elements. The
    // child lands directly behind it, at parent + 1.
    const int parent = static_cast<int>(_g->levelTree.size());
    _g->levelTree.push_back(At(_dot, from - step));
    Node child = At(_dot, to + step);
    child.parentNode = parent;
    child.parentExitIndex = exitFacing(step);
    child.localExitIndex = exitFacing(-step);
    _g->levelTree[parent].childNodes.push_back(parent + 1);
    _g->levelTree.push_back(child);
  }
  LevelPrefabSticher* _g = nullptr;
  const RoomPrefab* _dot = nullptr;
  const RoomPrefab* _block = nullptr;
};

TEST_F(CorridorFixture, CrossingCorridorsAndCorridorsThroughRoomsAreRejected) {
  struct Case {
    const char* what;
    std::function<void(CorridorFixture&)> add;
    int code;
  };
  // The base corridor covers x 6 to 24 at z 0. The block at (15, 0) covers x 10 to 20 and cuts it,
  // and the link at x 15 runs from z -9 to 9 and crosses it. The links at x 24 and x 20 shrink to
  // z 0 to 18, so they only touch the line with one end. The block at (15, 5) has its edge exactly
  // on z 0, and such contact is allowed.
  const std::vector<Case> cases = {
      {"one corridor", [](CorridorFixture&) {}, LevelPrefabSticher::kAccepted},
      {"through a third room", [](CorridorFixture& f) { f._g->levelTree.push_back(f.At(f._block, {15, 0})); },
       LevelPrefabSticher::kCorridorBlocked},
      {"crossing corridor", [](CorridorFixture& f) { f.Link({15, -10}, {15, 10}); }, LevelPrefabSticher::kCorridorBlocked},
      {"touching at the other's end", [](CorridorFixture& f) { f.Link({24, -1}, {24, 19}); },
       LevelPrefabSticher::kAccepted},
      {"meeting its middle end-on", [](CorridorFixture& f) { f.Link({20, -1}, {20, 19}); },
       LevelPrefabSticher::kAccepted},
      {"parallel", [](CorridorFixture& f) { f.Link({5, 4}, {25, 4}); }, LevelPrefabSticher::kAccepted},
      {"collinear", [](CorridorFixture& f) { f.Link({30, 0}, {40, 0}); }, LevelPrefabSticher::kAccepted},
      {"a room beside it", [](CorridorFixture& f) { f._g->levelTree.push_back(f.At(f._block, {15, 5})); },
       LevelPrefabSticher::kAccepted},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty tree, since CorridorTest looks at whatever levelTree holds
    // and needs no generation run.
    _g->levelTree.clear();
    Link({5, 0}, {25, 0});  // shrinks to x 6..24 at z 0
    c.add(*this);
    EXPECT_EQ(_g->CorridorTest(), c.code) << c.what;
  }
}

// --- the driver -----------------------------------------------------------------------------

TEST_F(DungeonTest, SuccessLogsTheAttemptCountAndRaisesOnLevelGenerated) {
  LevelPrefabSticher& g = BasicGenerator();
  int raised = 0;
  g.OnLevelGenerated.Subscribe([&] { ++raised; });
  eng::LogCapture log;
  eng::Random::Seed(5);
  g.LevelGenWithIteration(500);
  ASSERT_EQ(g.LastOutcome(), LevelPrefabSticher::GenerationOutcome::generated);
  EXPECT_TRUE(log.Contains("Level generated in " + std::to_string(g.LastAttempts()) + " attempts."));
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 0);
  EXPECT_EQ(raised, 1);
  // The counts are indexed by result code. The driver stops at the first accepted layout, so that
  // slot holds exactly 1, even after many attempts.
  EXPECT_EQ(g.LastResultCounts()[0], 1);
  EXPECT_EQ(LevelPrefabSticher::Instance(), &g);
}

TEST_F(DungeonTest, LayoutsTooLargeAreTheFallbackWithItsErrorLine) {
  LevelPrefabSticher& g = BasicGenerator();
  // Every layout with a second room is larger than this, so no attempt can be accepted and all 30
  // are used. The driver then picks one of the layouts that failed only on size.
  g.maxDimensions = {1, 1};
  int raised = 0;
  g.OnLevelGenerated.Subscribe([&] { ++raised; });
  eng::LogCapture log;
  eng::Random::Seed(5);
  g.LevelGenWithIteration(30);
  EXPECT_EQ(g.LastOutcome(), LevelPrefabSticher::GenerationOutcome::fallback);
  EXPECT_EQ(g.LastAttempts(), 30);
  EXPECT_GT(g.LastResultCounts()[LevelPrefabSticher::kTooLarge], 0);
  EXPECT_TRUE(log.Contains(
      "Level generation exceeded iteration limit. Choosing valid level that exceeds provided dimension limits."));
  EXPECT_FALSE(log.Contains("Level generated in"));
  // Listeners are told about a fallback level just as about an ordinary one, and exactly once.
  EXPECT_EQ(raised, 1);
  // The oversized layouts kept for the fallback must be released once one of them has been chosen.
  EXPECT_TRUE(g.discardedTrees.empty());
  ASSERT_EQ(g.levelTree.size(), 4u);
  float spread = 0;
  // Takes the largest distance of a room centre from the origin along either axis, to show that
  // the chosen layout really exceeds the limit of 1.
  for (const Node& n : g.levelTree) spread = std::max({spread, std::abs(n.position.x), std::abs(n.position.y)});
  EXPECT_GT(spread, 1);
}

TEST_F(DungeonTest, AQuotaThatCanNeverBeMetEndsWithNoLevel) {
  LevelPrefabSticher& g = BasicGenerator();
  WriteRoom("rooms/vault.json", "Vault", 6, 6, {South(6, 6), North(6, 6)});
  // Five vaults can't fit on a main branch of three rooms, whatever the seed, so the random stream
  // is not seeded here.
  g.specialRooms = {MakeKind("Vault", Refs({"rooms/vault.json"}), 5, 5, P::main)};
  int raised = 0;
  g.OnLevelGenerated.Subscribe([&] { ++raised; });
  eng::LogCapture log;
  g.LevelGenWithIteration(40);
  EXPECT_EQ(g.LastOutcome(), LevelPrefabSticher::GenerationOutcome::failed);
  EXPECT_EQ(g.LastAttempts(), 40);
  EXPECT_TRUE(log.Contains("Level generation exceeded iteration limit. No valid level was generated."));
  // Without a level there is no event, and the tree of the last rejected attempt must not stay
  // behind.
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(g.levelTree.empty());
}

TEST_F(DungeonTest, BadSettingsAreReportedAndGenerateNothing) {
  LevelPrefabSticher& g = BasicGenerator();
  g.normalRooms.clear();
  // Has no templates and a level rhythm of 0, which is refused although a negative rhythm is valid
  // and means every level.
  g.specialRooms = {MakeKind("Nothing", {}, 1, 1, P::main, 0, 0)};
  eng::LogCapture log;
  g.LevelGenWithIteration(10);
  EXPECT_EQ(g.LastOutcome(), LevelPrefabSticher::GenerationOutcome::failed);
  // The settings are checked before the first attempt. All three problems must appear in the log,
  // so checking goes on after the first one.
  EXPECT_EQ(g.LastAttempts(), 0);
  EXPECT_TRUE(log.Contains("LevelPrefabSticher on \"Dungeon\": /normalRooms: empty"));
  EXPECT_TRUE(log.Contains("/specialRooms/0/roomPrefabs: the kind (\"Nothing\") has no templates"));
  EXPECT_TRUE(log.Contains("/specialRooms/0/everyNthLevel: 0 is not a level rhythm"));
  EXPECT_TRUE(g.levelTree.empty());
}

// --- maintenance ----------------------------------------------------------------------------

TEST_F(DungeonTest, TutorialRoomsChainOnTheLastRoomAndClearEmptiesTheLayout) {
  LevelPrefabSticher& g = BasicGenerator();
  // The dead end comes last on purpose, because nothing can be attached after it.
  g.tutorialRooms = Refs({"rooms/start.json", "rooms/passage.json", "rooms/bend.json", "rooms/dead_end.json"});
  for (int i = 0; i < 4; ++i) g.AddTutorialRoom(i);
  ASSERT_EQ(g.levelTree.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.levelTree[i].roomPrefab, g.RoomOf(g.tutorialRooms[i])) << i;
    EXPECT_TRUE(g.levelTree[i].mainBranch);
    EXPECT_EQ(g.levelTree[i].globalBranchLevel, i);
    // Each room hangs from the one added before it, and the first gets -1 because it has no
    // parent.
    EXPECT_EQ(g.levelTree[i].parentNode, i - 1);
  }
  EXPECT_EQ(g.levelTree[0].rotation, 0);
  EXPECT_EQ(g.levelTree[0].position, eng::Vec2(0, 0));
  {
    eng::LogCapture log;
    // An index outside the four tutorial rooms is logged as an error, while a valid room that
    // can't be attached is only a warning. Neither changes the layout.
    g.AddTutorialRoom(9);
    EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 1);
    g.AddTutorialRoom(0);  // the dead end has no free exit left
    EXPECT_EQ(log.CountAt(eng::LogLevel::Warning), 1);
  }
  EXPECT_EQ(g.levelTree.size(), 4u);
  g.ClearLevelTree();
  EXPECT_TRUE(g.levelTree.empty());
}

}  // namespace
}  // namespace dungeon::test
