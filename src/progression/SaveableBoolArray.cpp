/*
 * Exchanges the whole array with the JSON document under the property's key.
 */
#include "progression/SaveableBoolArray.h"

#include "progression/JsonableData.h"

void SaveableBoolArray::AddToJsonable(JsonableData& jsonable) const { jsonable.Add(_path, Value); }

void SaveableBoolArray::FromJsonable(const JsonableData& jsonable) { jsonable.TryGet(_path, Value); }
