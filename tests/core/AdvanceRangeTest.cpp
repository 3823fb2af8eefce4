#include "core/tools/AdvanceRange.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace Bravik::Tools {
namespace {

using AdvanceRangeTest = eng::test::EngineTest;

TEST_F(AdvanceRangeTest, GetRandomIntTruncatesTowardZeroAndIncludesBothEnds) {
  struct Case {
    float min, max;
    std::set<int32_t> expected;
  };
  const Case cases[] = {
      {1.7f, 3.9f, {1, 2, 3}},
      {2, 2, {2}},
      {-1.5f, 1.5f, {-1, 0, 1}},  // toward zero, not down
      {-2.9f, -1.1f, {-2, -1}},
      {0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {3.5f, 1.2f, {3}},  // reversed: the min
  };
  for (const Case& c : cases) {
    const AdvanceRange range(c.min, c.max);
    std::set<int32_t> seen;
    // With at most eleven possible results, 2000 draws make a missing value practically
    // impossible, so the sets can be compared for equality.
    for (int i = 0; i < 2000; ++i) seen.insert(range.GetRandomInt());
    EXPECT_EQ(seen, c.expected) << c.min << ".." << c.max;
  }
}

TEST_F(AdvanceRangeTest, GetRandomCoversTheWholeRange) {
  const AdvanceRange range(0.5f, 1.5f);
  // Both start beyond the opposite end of the range, so the first draw replaces them.
  float lo = 2, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    const float v = range.GetRandom();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 0.5f);
  EXPECT_LE(hi, 1.5f);
  // The outer 0.01 is one percent of the range, so about 50 of the 5000 draws should land there at
  // each end.
  EXPECT_LT(lo, 0.51f);
  EXPECT_GT(hi, 1.49f);
  EXPECT_FLOAT_EQ(AdvanceRange(2, 2).GetRandom(), 2);
  EXPECT_FLOAT_EQ(range.MinRange(), 0.5f);
  EXPECT_FLOAT_EQ(range.MaxRange(), 1.5f);
}

}  // namespace
}  // namespace Bravik::Tools
