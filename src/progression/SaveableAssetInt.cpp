/*
 * Builds the wrapped int from the authored key and default on first access.
 */
#include "progression/SaveableAssetInt.h"

SaveableInt& SaveableAssetInt::Saveable() const {
  BaseInit();
  return *_saveable;
}

void SaveableAssetInt::Init() const { _saveable.emplace(_path, _defaultValue); }
