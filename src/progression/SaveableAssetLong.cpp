/*
 * Builds the wrapped 64-bit property from the authored key and default on first access.
 */
#include "progression/SaveableAssetLong.h"

SaveableLong& SaveableAssetLong::Saveable() const {
  BaseInit();
  return *_saveable;
}

void SaveableAssetLong::Init() const { _saveable.emplace(_path, _defaultValue); }
