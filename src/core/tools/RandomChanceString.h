// A weighted table of strings; nothing drawn gives the empty string.
#pragma once

#include "core/tools/RandomChance.h"

namespace Bravik::Tools {

class RandomChanceString : public RandomChance {
 public:
  std::string GetRandomItem() const;
  const std::vector<Item::String>& Chances() const { return _chances; }

  ENG_FIELDS_BASE(RandomChance, _chances)

 private:
  std::vector<Item::String> _chances;
};

}  // namespace Bravik::Tools
