#include "core/tools/RandomChance.h"

#include "engine/core/Random.h"

namespace Bravik::Tools {

bool RandomChance::RollSpawn() const { return eng::Random::Range(0.001f, 1.f) <= _spawnChance; }

int32_t RandomChance::DrawThreshold(int32_t sum) {
  // The engine's integer range excludes its upper end; the sum itself must be drawable.
  return eng::Random::Range(0, sum + 1);
}

}  // namespace Bravik::Tools
