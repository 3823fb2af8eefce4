// A stored long array: a long-array tag, "_doubleArrays" in JSON (each element truncated toward
// zero on reading); the key-value store refuses it.
#pragma once

#include "progression/SaveableProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class SaveableLongArray final : public SaveableProperties<std::vector<int64_t>> {
 public:
  using SaveableProperties::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  const char* KeyValueRefusal() const override { return "arrays"; }
};
