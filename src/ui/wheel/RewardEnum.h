// What a wheel piece pays.
#pragma once

#include <cstdint>

namespace FortuneWheel {

enum class RewardEnum : int32_t { None = 0, Gold = 1, Life = 2, Energy = 3, Gem1 = 4, Gem2 = 5, Gem3 = 6, Gem4 = 7, Money = 8 };

}  // namespace FortuneWheel
