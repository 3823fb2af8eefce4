// A pair of whole numbers, written {"x": 3, "y": 6} in content. Ranges use x as the lower and
// y as the upper bound; each field says whether y is included.
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>

namespace LevelGeneration {

struct Vector2Int {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Vector2Int&) const = default;
  ENG_FIELDS(x, y)
};

}  // namespace LevelGeneration
