/*
 * Checks the experience curves that turn a level into an experience threshold and experience back
 * into a level. Hand-made additive and exponential curves pin the threshold formula, the clamping
 * of huge results and the rounding at and between thresholds. The level cap bounds the lookups,
 * and the gain between two amounts stops one level earlier than the lookup does. The last test
 * loads the curves from the content folder and needs the types registered and the root set first.
 */
#include "core/CoreTypes.h"
#include "engine/assets/Asset.h"
#include "progression/LevelProgressAdditive.h"
#include "progression/LevelProgressExponential.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Round = LevelProgress::levelRound;

// With base 100 and scaling 10 the steps cost 100, 110, 120 and 130, which add up to thresholds of
// 100, 210, 330 and 460.
LevelProgressAdditive Additive(int32_t base, int32_t scaling, int32_t cap) {
  LevelProgressAdditive curve;
  curve._baseExperience = base;
  curve._scaling = scaling;
  curve._levelCap = cap;
  return curve;
}

TEST(LevelProgressTest, CurveThresholds) {
  const LevelProgressAdditive additive = Additive(100, 10, 5);
  LevelProgressExponential exponential;
  exponential._baseExperience = 100;
  exponential._exponent = 2;
  exponential._multiplier = 1.5f;  // scales the exponent: n^3
  struct Case {
    const LevelProgress* curve;
    int32_t level;
    int32_t experience;
  };
  // The exponential threshold is the base plus the power: 100 + 2^3 = 108 at level 2 and 100 + 3^3
  // = 127 at level 3. Level 0 and below give 0 on both curves, without the base.
  const Case cases[] = {
      {&additive, -1, 0}, {&additive, 0, 0},     {&additive, 1, 100},      {&additive, 2, 210},
      {&additive, 3, 330}, {&additive, 4, 460},  {&exponential, 0, 0},     {&exponential, 1, 101},
      {&exponential, 2, 108}, {&exponential, 3, 127}, {&exponential, -3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.curve->GetExperienceByLevel(c.level), c.experience) << "level " << c.level;
}

TEST(LevelProgressTest, HugeLevelsClampInsteadOfWrapping) {
  const LevelProgressAdditive additive = Additive(1'000'000, 1'000'000, 100'000);
  // The steps up to level 90,000 add up to about 4 * 10^15, far above the int32_t limit, so the
  // sum needs a wider type before it is clamped.
  EXPECT_EQ(additive.GetExperienceByLevel(90'000), std::numeric_limits<int32_t>::max());
  LevelProgressExponential exponential;
  exponential._exponent = 10;
  exponential._multiplier = 1;
  EXPECT_EQ(exponential.GetExperienceByLevel(1000), std::numeric_limits<int32_t>::max());
}

TEST(LevelProgressTest, LevelByExperience) {
  const LevelProgressAdditive curve = Additive(100, 10, 5);  // 0, 100, 210, 330, 460
  struct Case {
    int32_t experience;
    Round round;
    bool matchExp;
    int32_t level;
  };
  // A cap of 5 leaves levels 0 to 4, so 9999 still gives 4. Between thresholds the rounding
  // decides: 101 lies between 100 and 210, so Ceiling gives 2 and Floor gives 1.
  const Case cases[] = {
      {100, Round::Ceiling, false, 1}, {100, Round::Floor, true, 1},  {99, Round::Floor, true, 0},
      {0, Round::Ceiling, false, 0},   {0, Round::Floor, false, 0},   {0, Round::Floor, true, 0},
      {101, Round::Ceiling, false, 2}, {101, Round::Floor, false, 1}, {460, Round::Ceiling, false, 4},
      {460, Round::Floor, true, 4},    {9999, Round::Ceiling, false, 4}, {9999, Round::Floor, true, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(curve.GetLevelByExperience(c.experience, c.round, c.matchExp), c.level)
        << c.experience << (c.round == Round::Ceiling ? " ceiling" : " floor") << (c.matchExp ? " match" : "");
}

TEST(LevelProgressTest, LevelIncreaseStopsBelowTheCap) {
  const LevelProgressAdditive curve = Additive(100, 10, 5);
  struct Case {
    int32_t from, to, levels;
  };
  // The result is signed: going from 250 (level 2) down to 0 gives -2. However large the amount, a
  // climb from 0 gains 3 levels at most with this cap.
  const Case cases[] = {
      {0, 99, 0}, {0, 100, 1}, {0, 250, 2}, {99, 100, 1}, {210, 330, 1},
      {330, 470, 0},  // F(330) = F(470) = 4: the last threshold is crossed but counts as no level
      {0, 100000, 3}, {250, 0, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(curve.GetLevelIncrease(c.from, c.to), c.levels) << c.from << " -> " << c.to;
}

TEST(LevelProgressTest, ACapOfZeroOrBelowGivesLevelZero) {
  // With such a cap there are no thresholds to search, and both calls must still return 0.
  for (int32_t cap : {0, -3}) {
    const LevelProgressAdditive curve = Additive(100, 10, cap);
    EXPECT_EQ(curve.GetLevelByExperience(500, Round::Ceiling, false), 0);
    EXPECT_EQ(curve.GetLevelIncrease(0, 500), 0);
  }
}

TEST(LevelProgressTest, ShippedCurvesLoadAndRise) {
  RegisterCoreTypes();
  eng::Assets::SetRoot(std::string(KF_SOURCE_DIR) + "/content");
  for (const char* path : {"progression/hero-levels.json", "progression/hero-levels-steep.json"}) {
    const LevelProgress* curve = eng::Assets::Load<LevelProgress>(path);
    ASSERT_NE(curve, nullptr) << path;
    // With a cap of 1 or less the loop below would compare nothing and the test would pass without
    // checking the curve.
    ASSERT_GT(curve->LevelCap(), 1) << path;
    for (int32_t level = 1; level < curve->LevelCap(); ++level)
      EXPECT_GT(curve->GetExperienceByLevel(level), curve->GetExperienceByLevel(level - 1)) << path << " " << level;
  }
  eng::Assets::Clear();
}

}  // namespace
