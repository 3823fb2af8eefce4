/*
 * Spreads the nine stats over nine JSON numbers and gathers them back through a zeroed record,
 * which replaces Value as a whole.
 */
#include "progression/SaveableStatsProperty.h"

#include "progression/JsonableData.h"

void SaveableStatsProperty::AddToJsonable(JsonableData& jsonable) const {
  for (size_t i = 0; i < kJsonSuffixes.size(); ++i) jsonable.Add(_path + kJsonSuffixes[i], static_cast<double>(Value[i]));
}

void SaveableStatsProperty::FromJsonable(const JsonableData& jsonable) {
  eng::StatsRecord stats{};
  for (size_t i = 0; i < kJsonSuffixes.size(); ++i) jsonable.TryGet(_path + kJsonSuffixes[i], stats[i]);
  Value = stats;
}
