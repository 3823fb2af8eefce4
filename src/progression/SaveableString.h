// A stored string: a string tag, a string in the key-value store, "_strings" in JSON.
#pragma once

#include "progression/SaveableProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class SaveableString final : public SaveableProperties<std::string> {
 public:
  using SaveableProperties::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  void InternalSavePref() const override;
  void InternalLoadPref() override;
};
