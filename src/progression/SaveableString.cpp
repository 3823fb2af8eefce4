/*
 * Passes one string to and from the key-value store and JSON; a store read offers the current
 * Value as fallback, so a missing key keeps it.
 */
#include "progression/SaveableString.h"

#include "engine/storage/KeyValueStore.h"
#include "progression/JsonableData.h"

void SaveableString::InternalSavePref() const { StoreString(_path, Value); }

void SaveableString::InternalLoadPref() { Value = eng::KeyValueStore::Instance().GetString(_path, Value); }

void SaveableString::AddToJsonable(JsonableData& jsonable) const { jsonable.Add(_path, Value); }

void SaveableString::FromJsonable(const JsonableData& jsonable) { jsonable.TryGet(_path, Value); }
