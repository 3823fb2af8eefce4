// The kinds of typed popup windows; each has at most one preset in the scene's PopupManager.
#pragma once

#include <cstdint>

namespace Bravik::UI {

enum class PopupTypes : int32_t {
  disabled = 0,
  tutorial = 1,
  boss_1 = 2,
  boss_2 = 3,
  boss_3 = 4,
  level_load = 5,
  level_load_finish = 6,
};

}  // namespace Bravik::UI
