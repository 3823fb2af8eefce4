// What a finished rewarded video grants, heard by the screens above the online layer (the
// game-over screen listens to revive while it exists).
#pragma once

#include "engine/core/Event.h"

struct RewardHandlers {
  static inline eng::Event<> revive;
};
