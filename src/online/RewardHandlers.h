// What a finished rewarded video grants, filled in by the screens above the online layer (the
// game-over screen sets revive while it exists).
#pragma once

#include <functional>

struct RewardHandlers {
  static inline std::function<void()> revive;
};
