// A stored int64_t with an authored key (_path) and default (_defaultValue).
#pragma once

#include "engine/assets/Fields.h"
#include "progression/SaveableLong.h"
#include "progression/SaveableAsset.h"

#include <cstdint>
#include <optional>

// The property lives inside the asset, so references to it last only as long as the asset does.
class SaveableAssetLong final : public SaveableAsset {
 public:
  SaveablePropertyBase* SaveableBase() const override { return &Saveable(); }
  SaveableLong& Saveable() const;
  int64_t Value() const { return Saveable().Value; }

  // Read once, when the property is made; changing it afterwards has no effect on Value().
  int64_t _defaultValue = 0;
  ENG_FIELDS_BASE(SaveableAsset, _defaultValue)

 protected:
  void Init() const override;

 private:
  mutable std::optional<SaveableLong> _saveable;
};
