/*
 * Draws a weighted entry's text; an empty result can also be drawn.
 */
#include "core/tools/RandomChanceString.h"

namespace Bravik::Tools {

std::string RandomChanceString::GetRandomItem() const {
  const Item::String* entry = GetRandomEntry(_chances);
  return entry ? entry->_item : std::string();
}

}  // namespace Bravik::Tools
