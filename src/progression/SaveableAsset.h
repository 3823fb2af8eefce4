// An authored stored value: a designer adds a key and a default without code. The wrapped
// property is made on first use and shared by every holder of the asset (the settings record and,
// say, a timer that keeps its date under the same key), so the asset keeps it as run-time state
// even though authored assets are otherwise read-only. SaveableAssetInt and SaveableAssetLong are
// the kinds content names.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "progression/Saveable.h"

#include <cstdint>
#include <optional>
#include <string>

class SaveablePropertyBase;

class SaveableAsset : public eng::Asset {
 public:
  const std::string& Path() const { return _path; }

  // The wrapped property (made on first use); null in the base.
  virtual SaveablePropertyBase* SaveableBase() const { return nullptr; }

  std::string _path;
  ENG_FIELDS(_path)

 protected:
  // Makes the wrapped property; empty in the base.
  virtual void Init() const {}
  // Runs Init() once.
  void BaseInit() const;

  mutable bool _init = false;
};

// A stored T with an authored key (_path) and default (_defaultValue).
template <class T>
class SaveableAssetOf final : public SaveableAsset {
 public:
  SaveablePropertyBase* SaveableBase() const override { return &Saveable(); }
  ::Saveable<T>& Saveable() const {
    BaseInit();
    return *_saveable;
  }
  T Value() const { return Saveable().Value; }

  T _defaultValue = 0;
  ENG_FIELDS_BASE(SaveableAsset, _defaultValue)

 protected:
  void Init() const override { _saveable.emplace(_path, _defaultValue); }

 private:
  mutable std::optional<::Saveable<T>> _saveable;
};

using SaveableAssetInt = SaveableAssetOf<int32_t>;
using SaveableAssetLong = SaveableAssetOf<int64_t>;
