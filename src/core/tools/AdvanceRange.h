// An authored min/max range drawn from the game's random stream.
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>

namespace Bravik::Tools {

class AdvanceRange {
 public:
  AdvanceRange() = default;
  AdvanceRange(float minRange, float maxRange) : _minRange(minRange), _maxRange(maxRange) {}

  float MinRange() const { return _minRange; }
  float MaxRange() const { return _maxRange; }

  // Uniform in [min, max], both ends included.
  float GetRandom() const;
  // Both bounds truncated toward zero, then uniform between them, both ends included
  // (1.7..3.9 gives 1, 2 or 3). A max below the min gives the min.
  int32_t GetRandomInt() const;

  ENG_FIELDS(_minRange, _maxRange)

 private:
  float _minRange = 0;
  float _maxRange = 0;
};

}  // namespace Bravik::Tools
