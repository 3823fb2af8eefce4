/*
 * Turns experience totals into levels by scanning, lowest level first, the thresholds a derived
 * curve supplies; the scans expect thresholds that do not fall as levels rise.
 */
#include "progression/LevelProgress.h"

#include <algorithm>

int32_t LevelProgress::GetExperienceByLevel(int32_t) const { return 0; }

int32_t LevelProgress::GetLevelByExperience(int32_t experience, levelRound round, bool matchExp) const {
  if (_levelCap <= 0) return 0;
  for (int32_t level = 0; level < _levelCap; ++level) {
    const int32_t threshold = GetExperienceByLevel(level);
    const bool passes = matchExp ? threshold > experience : threshold >= experience;
    if (!passes) continue;
    return round == levelRound::Ceiling ? level : std::max(level - 1, 0);
  }
  return _levelCap - 1;
}

int32_t LevelProgress::FirstLevelAbove(int32_t experience) const {
  for (int32_t level = 0; level < _levelCap; ++level)
    if (GetExperienceByLevel(level) > experience) return level;
  return _levelCap - 1;
}

int32_t LevelProgress::GetLevelIncrease(int32_t previousExperience, int32_t newExperience) const {
  if (_levelCap <= 0) return 0;
  // With thresholds 0, 100, 210, 330 and cap 4, going from 90 to 220 gives 3 - 1 = 2.
  return FirstLevelAbove(newExperience) - FirstLevelAbove(previousExperience);
}
