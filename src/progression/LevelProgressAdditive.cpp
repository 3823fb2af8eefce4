#include "progression/LevelProgressAdditive.h"

#include <algorithm>
#include <limits>

int32_t LevelProgressAdditive::GetExperienceByLevel(int32_t level) const {
  if (level <= 0) return 0;
  // Worked in 64 bits and clamped: a long authored curve must not wrap round to negative thresholds.
  const int64_t n = level;
  const int64_t e = n * _baseExperience + int64_t{_scaling} * n * (n - 1) / 2;
  return static_cast<int32_t>(std::clamp<int64_t>(e, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
