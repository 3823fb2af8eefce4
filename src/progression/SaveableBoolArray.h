// A stored bool array: a bool-array tag, "_boolArrays" in JSON; the key-value store refuses it.
#pragma once

#include "progression/SaveableProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class SaveableBoolArray final : public SaveableProperties<std::vector<bool>> {
 public:
  using SaveableProperties::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  const char* KeyValueRefusal() const override { return "arrays"; }
};
