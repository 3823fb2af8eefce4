/*
 * Draws a weighted entry's number; 0 can also be a drawn value.
 */
#include "core/tools/RandomChanceNumber.h"

namespace Bravik::Tools {

int32_t RandomChanceNumber::GetRandomItem() const {
  const Item::Int* entry = GetRandomEntry(_chances);
  return entry ? entry->_item : 0;
}

}  // namespace Bravik::Tools
