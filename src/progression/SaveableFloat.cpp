/*
 * Moves a float between memory, the key-value store and JSON under one key.
 */
#include "progression/SaveableFloat.h"

#include "engine/storage/KeyValueStore.h"
#include "progression/JsonableData.h"

void SaveableFloat::InternalSavePref() const { StoreFloat(_path, Value); }

// The current value is the fallback, so a key of another type leaves it unchanged.
void SaveableFloat::InternalLoadPref() { Value = eng::KeyValueStore::Instance().GetFloat(_path, Value); }

void SaveableFloat::AddToJsonable(JsonableData& jsonable) const { jsonable.Add(_path, static_cast<double>(Value)); }

void SaveableFloat::FromJsonable(const JsonableData& jsonable) { jsonable.TryGet(_path, Value); }
