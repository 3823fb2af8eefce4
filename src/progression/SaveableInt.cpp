/*
 * Moves an int between memory, the key-value store and JSON under one key.
 */
#include "progression/SaveableInt.h"

#include "engine/storage/KeyValueStore.h"
#include "progression/JsonableData.h"

void SaveableInt::InternalSavePref() const { StoreInt(_path, Value); }

// The current value is the fallback, so a key of another type leaves it unchanged.
void SaveableInt::InternalLoadPref() { Value = eng::KeyValueStore::Instance().GetInt(_path, Value); }

void SaveableInt::AddToJsonable(JsonableData& jsonable) const { jsonable.Add(_path, Value); }

void SaveableInt::FromJsonable(const JsonableData& jsonable) { jsonable.TryGet(_path, Value); }
