/*
 * Exchanges the whole int array with the JSON document under the property's key.
 */
#include "progression/SaveableIntArray.h"

#include "progression/JsonableData.h"

void SaveableIntArray::AddToJsonable(JsonableData& jsonable) const { jsonable.Add(_path, Value); }

void SaveableIntArray::FromJsonable(const JsonableData& jsonable) { jsonable.TryGet(_path, Value); }
