/*
 * Drives a simulated ad network with a hand-stepped clock: Load starts a delayed answer, Update
 * moves time on, and Show uses up a ready placement and later reports one result. No real time
 * passes, so delays are checked to the frame. Fill and failure rates of 0 or 1 force an outcome,
 * while a fixed seed makes the partial rate repeatable.
 */
#include "engine/platform/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace eng {
namespace {

using Result = SimulatedAdNetwork::ShowResult;

// Runs `seconds` of frames of 0.1 s.
void Advance(SimulatedAdNetwork& n, float seconds) {
  // The small margin stops rounding in the summed steps from adding a frame: 0.4 s gives exactly
  // four updates, and 0 s gives none.
  for (float t = 0; t < seconds - 1e-4f; t += 0.1f) n.Update(0.1f);
}

TEST(SimulatedAdNetwork, LoadsAnswerAfterTheirDelayFilledOrNot) {
  struct Case {
    float fillRate;
    bool filled;
  };
  for (const Case k : {Case{1, true}, Case{0, false}}) {
    // The settings are fill rate, failure rate, load delay, show time and seed, so this load
    // answers at 0.5 s.
    SimulatedAdNetwork n("test", {k.fillRate, 0, 0.5f, 5, 1});
    std::optional<bool> answer;
    n.Load("p", [&](bool filled) { answer = filled; });
    Advance(n, 0.4f);
    EXPECT_FALSE(answer.has_value()) << "not before its delay";
    EXPECT_TRUE(n.IsLoading("p"));
    Advance(n, 0.1f);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, k.filled);
    EXPECT_EQ(n.IsReady("p"), k.filled);
    EXPECT_FALSE(n.IsLoading("p"));
  }
}

TEST(SimulatedAdNetwork, AShownAdCompletesAfterItsTimeOrEndsSkippedOrFailed) {
  struct Case {
    float failRate;
    bool skip;
    Result result;
    float endsAfter;
  };
  const Case cases[] = {{0, false, Result::Completed, 3}, {0, true, Result::Skipped, 1}, {1, false, Result::Failed, 0.1f}};
  for (const Case& k : cases) {
    SimulatedAdNetwork n("test", {1, k.failRate, 0, 3, 7});
    n.Load("p", nullptr);
    // With a load delay of 0, an update of no length is enough to finish the load.
    n.Update(0);
    ASSERT_TRUE(n.IsReady("p"));
    std::vector<Result> results;
    ASSERT_TRUE(n.Show("p", [&](Result r) { results.push_back(r); }));
    EXPECT_FALSE(n.IsReady("p")) << "a shown ad is used up";
    EXPECT_TRUE(n.Showing());
    EXPECT_FALSE(n.Show("p", nullptr)) << "one ad at a time";
    if (k.skip) {
      Advance(n, 1);
      n.Skip();
    } else {
      // A completed ad runs 2.9 s, is checked as unfinished, then gets its last 0.1 s. For the
      // failing case this advance is zero frames, and the check allows a result that has already
      // come.
      Advance(n, k.endsAfter - 0.1f);
      EXPECT_TRUE(results.empty() || k.endsAfter <= 0.1f);
      Advance(n, 0.1f);
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], k.result);
    EXPECT_FALSE(n.Showing());
    Advance(n, 5);
    EXPECT_EQ(results.size(), 1u) << "told once";
  }
}

TEST(SimulatedAdNetwork, NothingIsShownWithoutALoadedPlacement) {
  SimulatedAdNetwork n("test");
  bool told = false;
  EXPECT_FALSE(n.Show("p", [&](Result) { told = true; }));
  n.Load("p", nullptr);
  EXPECT_FALSE(n.Show("p", nullptr)) << "still loading";
  Advance(n, 10);
  // A refused Show drops its callback: ten seconds later it has still not been called.
  EXPECT_FALSE(told);
}

TEST(SimulatedAdNetwork, APartialFillRateFillsSomeLoadsReproduciblyBySeed) {
  const auto fills = [](uint32_t seed) {
    SimulatedAdNetwork n("test", {0.5f, 0, 0, 1, seed});
    std::vector<bool> out;
    for (int i = 0; i < 40; ++i) {
      n.Load("p", [&](bool f) { out.push_back(f); });
      n.Update(0);
    }
    return out;
  };
  const auto a = fills(3);
  EXPECT_EQ(a, fills(3));
  // About 20 of the 40 loads should fill. The wide bounds reject a rate treated as all or nothing.
  const auto filled = std::count(a.begin(), a.end(), true);
  EXPECT_GT(filled, 5);
  EXPECT_LT(filled, 35);
}

}  // namespace
}  // namespace eng
