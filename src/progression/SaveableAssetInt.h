// A stored int32_t with an authored key (_path) and default (_defaultValue).
#pragma once

#include "engine/assets/Fields.h"
#include "progression/SaveableInt.h"
#include "progression/SaveableAsset.h"

#include <cstdint>
#include <optional>

// The property lives inside the asset, so references to it last only as long as the asset does.
class SaveableAssetInt final : public SaveableAsset {
 public:
  SaveablePropertyBase* SaveableBase() const override { return &Saveable(); }
  SaveableInt& Saveable() const;
  int32_t Value() const { return Saveable().Value; }

  // Read once, when the property is made; changing it afterwards has no effect on Value().
  int32_t _defaultValue = 0;
  ENG_FIELDS_BASE(SaveableAsset, _defaultValue)

 protected:
  void Init() const override;

 private:
  mutable std::optional<SaveableInt> _saveable;
};
