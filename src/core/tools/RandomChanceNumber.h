// A weighted table of numbers; nothing drawn gives 0.
#pragma once

#include "core/tools/RandomChance.h"

namespace Bravik::Tools {

class RandomChanceNumber : public RandomChance {
 public:
  int32_t GetRandomItem() const;
  const std::vector<Item::Int>& Chances() const { return _chances; }

  ENG_FIELDS_BASE(RandomChance, _chances)

 private:
  std::vector<Item::Int> _chances;
};

}  // namespace Bravik::Tools
