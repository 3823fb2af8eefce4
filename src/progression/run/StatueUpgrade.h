// One boon a statue sells for the rest of the run: a name, a description, a price in gold and
// what it does to the buyer. The kinds are StatueUpgradeStats, StatueUpgradeAlly and
// StatueUpgradeItem.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <cstdint>
#include <string>

namespace Bravik::FightSystem {
class Character;
}

class StatueUpgrade : public eng::Asset {
 public:
  const std::string& Name() const { return _name; }
  const std::string& Description() const { return _description; }
  int32_t Price() const { return _price; }
  virtual void ApplyUpgrade(Bravik::FightSystem::Character& /*character*/) const {}

  std::string _name;
  std::string _description;
  int32_t _price = 0;  // gold
  ENG_RANGES({"_price", eng::AtLeast(0)})
  ENG_FIELDS(_name, _description, _price)
};
