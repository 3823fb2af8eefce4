// A stored 64-bit int: a long tag, its decimal text in the key-value store (which has no 64-bit
// type), "_doubles" in JSON (truncated toward zero on reading).
#pragma once

#include "progression/SaveableProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class SaveableLong final : public SaveableProperties<int64_t> {
 public:
  using SaveableProperties::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  void InternalSavePref() const override;
  void InternalLoadPref() override;
};
