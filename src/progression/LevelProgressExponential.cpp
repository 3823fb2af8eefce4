/*
 * Computes a level's threshold in double precision and then fits it into 32 bits.
 */
#include "progression/LevelProgressExponential.h"

#include <cmath>
#include <limits>

int32_t LevelProgressExponential::GetExperienceByLevel(int32_t level) const {
  if (level <= 0) return 0;
  const double power = std::trunc(std::pow(static_cast<double>(level), double{_exponent} * _multiplier));
  // If this is NaN, the negated less-than test below catches it and gives the int32_t maximum.
  const double e = _baseExperience + power;
  // Clamped: the conversion of an out-of-range double is undefined.
  if (!(e < static_cast<double>(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
  if (e < static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(e);
}
