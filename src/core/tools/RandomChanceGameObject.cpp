/*
 * Draws a weighted entry and unwraps its template; an unset template also gives null.
 */
#include "core/tools/RandomChanceGameObject.h"

namespace Bravik::Tools {

const eng::Template* RandomChanceGameObject::GetRandomItem() const {
  const GameObjectItem* entry = GetRandomEntry(_chances);
  return entry ? entry->_item.Get() : nullptr;
}

}  // namespace Bravik::Tools
