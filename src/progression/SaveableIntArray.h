// A stored int array: an int-array tag, "_intArrays" in JSON; the key-value store refuses it.
#pragma once

#include "progression/SaveableProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class SaveableIntArray final : public SaveableProperties<std::vector<int32_t>> {
 public:
  using SaveableProperties::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  const char* KeyValueRefusal() const override { return "arrays"; }
};
