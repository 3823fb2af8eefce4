// A stored float array: a float-array tag, "_doubleArrays" in JSON (each element widened, narrowed
// back on reading); the key-value store refuses it.
#pragma once

#include "progression/SaveableProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class SaveableFloatArray final : public SaveableProperties<std::vector<float>> {
 public:
  using SaveableProperties::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  const char* KeyValueRefusal() const override { return "arrays"; }
};
