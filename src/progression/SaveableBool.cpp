/*
 * Moves a flag between memory, the key-value store and JSON under one key.
 */
#include "progression/SaveableBool.h"

#include "engine/storage/KeyValueStore.h"
#include "progression/JsonableData.h"

void SaveableBool::InternalSavePref() const { StoreInt(_path, Value ? 1 : 0); }

// The current value is the fallback, so a key of another type leaves it unchanged.
void SaveableBool::InternalLoadPref() { Value = eng::KeyValueStore::Instance().GetInt(_path, Value ? 1 : 0) != 0; }

void SaveableBool::AddToJsonable(JsonableData& jsonable) const { jsonable.Add(_path, Value); }

void SaveableBool::FromJsonable(const JsonableData& jsonable) { jsonable.TryGet(_path, Value); }
