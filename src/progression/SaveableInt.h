// A stored 32-bit int: an int tag, an int in the key-value store, "_ints" in JSON.
#pragma once

#include "progression/SaveableProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class SaveableInt final : public SaveableProperties<int32_t> {
 public:
  using SaveableProperties::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  void InternalSavePref() const override;
  void InternalLoadPref() override;
};
