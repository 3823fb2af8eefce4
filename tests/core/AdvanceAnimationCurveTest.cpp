#include "core/tools/AdvanceAnimationCurve.h"

#include "UtilityTestSupport.h"
#include "core/tools/CurveAsset.h"

#include <gtest/gtest.h>

namespace Bravik::Tools {
namespace {

TEST(AdvanceAnimationCurveTest, OwnCurveIsScaledByTheMultiplier) {
  // The line runs from 0 to 2, so at 0.5 it gives 1, times 3 = 3, and its end value gives 2 × 3 =
  // 6.
  const AdvanceAnimationCurve curve(eng::Curve::Linear(0, 0, 1, 2), 3);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 3);
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 6);  // past the last key: the end value

  AdvanceAnimationCurve authored;
  test::ReadJson(R"({"_curve": [[0, 7], [1, 7]]})", authored);
  EXPECT_FLOAT_EQ(authored.Evaluate(0.5f), 7);  // multiplier left out: 1
}

TEST(AdvanceAnimationCurveTest, CurveAssetReplacesCurveAndMultiplier) {
  test::UtilityTestContent content;
  content.Write("curves/pulse.json", R"({"_curve": {"_curve": [[0, 2], [1, 2]], "_multiplier": 3}})");
  // This asset has no keys of its own and points at pulse, so the lookup has to pass through two
  // assets to reach 2 × 3.
  content.Write("curves/alias.json", R"({"_curve": {"_curveAsset": "curves/pulse.json"}})");

  AdvanceAnimationCurve record;
  test::ReadJson(R"({"_curve": [[0, 1], [1, 1]], "_multiplier": 5, "_curveAsset": "curves/pulse.json"})", record);
  EXPECT_FLOAT_EQ(record.Evaluate(0.5f), 6);  // the asset's 2 × 3; this record's 5 is ignored

  const CurveAsset* alias = eng::Assets::Load<CurveAsset>("curves/alias.json");
  ASSERT_NE(alias, nullptr);
  EXPECT_FLOAT_EQ(alias->Evaluate(0.5f), 6);
  EXPECT_TRUE(eng::Assets::Errors().empty());
}

TEST(AdvanceAnimationCurveTest, SelfReferringCurveAssetDoesNotRecurseForever) {
  test::UtilityTestContent content;
  content.Write("curves/loop.json",
                R"({"_curve": {"_curve": [[0, 4], [1, 4]], "_multiplier": 0.5, "_curveAsset": "curves/loop.json"}})");
  const CurveAsset* loop = eng::Assets::Load<CurveAsset>("curves/loop.json");
  ASSERT_NE(loop, nullptr);
  // The asset falls back to its own keys and applies its multiplier once: 4 × 0.5 = 2.
  EXPECT_FLOAT_EQ(loop->Evaluate(0.5f), 2);
}

}  // namespace
}  // namespace Bravik::Tools
