// Additive curve: E(1) = base, E(n) = E(n-1) + base + scaling * (n-1); in closed form
// E(n) = n * base + scaling * n(n-1)/2. Base 100, scaling 10: 100, 210, 330, 460.
#pragma once

#include "engine/assets/Fields.h"
#include "progression/LevelProgress.h"

class LevelProgressAdditive final : public LevelProgress {
 public:
  int32_t GetExperienceByLevel(int32_t level) const override;

  int32_t _scaling = 10;
  ENG_FIELDS_BASE(LevelProgress, _scaling)
};
