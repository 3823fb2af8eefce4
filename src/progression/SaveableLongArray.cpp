/*
 * Exchanges the whole long array with the JSON document under the property's key.
 */
#include "progression/SaveableLongArray.h"

#include "progression/JsonableData.h"

void SaveableLongArray::AddToJsonable(JsonableData& jsonable) const { jsonable.Add(_path, Value); }

void SaveableLongArray::FromJsonable(const JsonableData& jsonable) { jsonable.TryGet(_path, Value); }
