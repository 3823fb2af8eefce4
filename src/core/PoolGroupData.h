// A named cap on live pooled instances: at most _maxAmount members of the group at once.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <cstdint>
#include <string>

class PoolGroupData final : public eng::Asset {
 public:
  int32_t MaxAmount() const { return _maxAmount; }

  std::string _name;
  int32_t _maxAmount = 5;
  ENG_FIELDS(_name, _maxAmount)
};
