// The base of id-indexed catalogues: an item is valid when 0 <= id < ItemsAmount(). Derived
// catalogues keep their own typed item array, override ItemsAmount and offer a typed GetItem.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Bravik::Database {

template <class TItem>
struct BaseDatabaseItem {
  std::string _name;
  int32_t _internalId = 0;
  ENG_FIELDS(_name, _internalId)
};

struct DatabaseItem : BaseDatabaseItem<DatabaseItem> {};

class Database : public eng::Asset {
 public:
  virtual const DatabaseItem* GetItem(int32_t id) const { return GetItemInternal(_items, id); }
  virtual int32_t ItemsAmount() const { return static_cast<int32_t>(_items.size()); }
  bool ValidId(int32_t id) const { return id >= 0 && id < ItemsAmount(); }

  std::vector<DatabaseItem> _items;
  ENG_FIELDS(_items)

 protected:
  template <class Item>
  const Item* GetItemInternal(const std::vector<Item>& items, int32_t id) const {
    return ValidId(id) && id < static_cast<int32_t>(items.size()) ? &items[static_cast<size_t>(id)] : nullptr;
  }
};

}  // namespace Bravik::Database
