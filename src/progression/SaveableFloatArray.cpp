/*
 * Exchanges the whole float array with the JSON document under the property's key.
 */
#include "progression/SaveableFloatArray.h"

#include "progression/JsonableData.h"

void SaveableFloatArray::AddToJsonable(JsonableData& jsonable) const { jsonable.Add(_path, Value); }

void SaveableFloatArray::FromJsonable(const JsonableData& jsonable) { jsonable.TryGet(_path, Value); }
