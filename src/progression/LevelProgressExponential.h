// Exponential curve: E(n) = base + trunc(n ^ (exponent * multiplier)) for n of 1 or more. The
// multiplier scales the exponent, not the result: base 100, exponent 2, multiplier 1.5 gives
// E(2) = 100 + 2^3 = 108.
#pragma once

#include "engine/assets/Fields.h"
#include "progression/LevelProgress.h"

class LevelProgressExponential final : public LevelProgress {
 public:
  int32_t GetExperienceByLevel(int32_t level) const override;

  float _exponent = 0;
  float _multiplier = 0;
  ENG_FIELDS_BASE(LevelProgress, _exponent, _multiplier)
};
