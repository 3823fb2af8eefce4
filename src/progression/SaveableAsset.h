// An authored stored value: a designer adds a key and a default without code. The wrapped
// property is made on first use and shared by every holder of the asset (the settings record and,
// say, a timer that keeps its date under the same key), so the asset keeps it as run-time state
// even though authored assets are otherwise read-only.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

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
