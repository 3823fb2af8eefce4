// A stored bool: a bool tag, the integer 1 or 0 in the key-value store (any non-zero reads as
// true), "_bools" in JSON.
#pragma once

#include "progression/SaveableProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class SaveableBool final : public SaveableProperties<bool> {
 public:
  using SaveableProperties::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  void InternalSavePref() const override;
  void InternalLoadPref() override;
};
