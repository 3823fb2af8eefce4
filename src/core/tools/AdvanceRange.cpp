#include "core/tools/AdvanceRange.h"

#include "engine/core/Random.h"

namespace Bravik::Tools {

float AdvanceRange::GetRandom() const { return eng::Random::Range(_minRange, _maxRange); }

int32_t AdvanceRange::GetRandomInt() const {
  const auto lo = static_cast<int32_t>(_minRange);
  const auto hi = static_cast<int32_t>(_maxRange);
  // The engine's integer range excludes its upper end.
  return eng::Random::Range(lo, hi + 1);
}

}  // namespace Bravik::Tools
