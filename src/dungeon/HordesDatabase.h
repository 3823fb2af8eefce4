// The catalogue of hordes that the horde selection screen lists, indexed by id.
#pragma once

#include "core/Database.h"
#include "dungeon/HordeData.h"
#include "engine/assets/References.h"

class HordesDatabase final : public Bravik::Database::Database {
 public:
  struct HordeItem : Bravik::Database::BaseDatabaseItem<HordeItem> {
    const HordeData* Horde() const { return _horde.Get(); }
    eng::AssetRef<HordeData> _horde;
    ENG_FIELDS_BASE(BaseDatabaseItem, _horde)
  };

  // The typed item; null unless 0 <= id < ItemsAmount().
  const HordeItem* GetHordeItem(int32_t id) const { return GetItemInternal(_items, id); }
  int32_t ItemsAmount() const override { return static_cast<int32_t>(_items.size()); }

  std::vector<HordeItem> _items;
  ENG_FIELDS(_items)
};
