/*
 * A null result means either that no entry won or that the winner's reference gave null.
 */
#include "core/RandomChanceItem.h"

namespace Bravik::Tools {

const InventoryItem* RandomChanceItem::GetRandomItem() const {
  const InventoryItemItem* entry = GetRandomEntry(_chances);
  return entry ? entry->_item.Get() : nullptr;
}

}  // namespace Bravik::Tools
