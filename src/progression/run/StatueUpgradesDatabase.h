// The offers a statue draws from, indexed by id.
#pragma once

#include "core/Database.h"
#include "engine/assets/References.h"
#include "progression/run/StatueUpgrade.h"

class StatueUpgradesDatabase final : public Bravik::Database::Database {
 public:
  struct StatueUpgradeItem : Bravik::Database::BaseDatabaseItem<StatueUpgradeItem> {
    eng::AssetRef<StatueUpgrade> _upgrade;
    ENG_FIELDS_BASE(BaseDatabaseItem, _upgrade)
  };

  // The typed item (the base's GetItem answers with the untyped record); null for an invalid id.
  const StatueUpgradeItem* GetUpgradeItem(int32_t id) const { return GetItemInternal(_items, id); }
  int32_t ItemsAmount() const override { return static_cast<int32_t>(_items.size()); }

  std::vector<StatueUpgradeItem> _items;
  ENG_FIELDS(_items)
};
