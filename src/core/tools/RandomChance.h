// Weighted random tables (loot, allies, authored picks). A table first rolls its overall
// _spawnChance; then each entry wins with about weight / (sum + 1), the first entry also
// taking the extra draw of 0. Typed tables derive from this, keep their own `_chances` array
// of entries derived from Item, and answer GetRandomItem() with the entry's value or none:
//
//   struct MyEntry : Item { Thing _item; ENG_FIELDS_BASE(Item, _item) };
//   std::vector<MyEntry> _chances;
//   const MyEntry* e = GetRandomEntry(_chances);  return e ? e->_item : none;
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Bravik::Tools {

class RandomChance : public eng::Asset {
 public:
  // One weighted entry; typed entries derive from it and add `_item`.
  struct Item {
    struct Int;
    struct String;

    std::string _name;     // label for designers
    int32_t _chances = 0;  // weight
    ENG_RANGES({"_chances", eng::AtLeast(0)})
    ENG_FIELDS(_name, _chances)
  };

  float SpawnChance() const { return _spawnChance; }

  // The index of a randomly chosen entry of `items`, or -1 for nothing (the spawn roll
  // failed, or the table is empty).
  template <class TItem>
  int32_t GetRandomItem(const std::vector<TItem>& items) const;

  // The entry where the running total of weights first reaches `a`, or -1 when it never
  // does. `a` is the draw in [0, sum of weights].
  template <class TItem>
  static int32_t WalkWeights(const std::vector<TItem>& items, int32_t a);

  ENG_RANGES({"_spawnChance", eng::Between(0, 1)})
  ENG_FIELDS(_spawnChance)

 protected:
  // The chosen entry itself, or null.
  template <class TItem>
  const TItem* GetRandomEntry(const std::vector<TItem>& items) const {
    const int32_t index = GetRandomItem(items);
    return index < 0 ? nullptr : &items[static_cast<size_t>(index)];
  }

 private:
  // Step 1: a draw in [0.001, 1] at or below the spawn chance yields something.
  bool RollSpawn() const;
  // Step 3: uniform in [0, sum], both ends included.
  static int32_t DrawThreshold(int32_t sum);

  float _spawnChance = 1;  // 0..1; chance that the table yields anything
};

struct RandomChance::Item::Int : RandomChance::Item {
  int32_t _item = 0;
  ENG_FIELDS_BASE(Item, _item)
};

struct RandomChance::Item::String : RandomChance::Item {
  std::string _item;
  ENG_FIELDS_BASE(Item, _item)
};

template <class TItem>
int32_t RandomChance::GetRandomItem(const std::vector<TItem>& items) const {
  if (!RollSpawn()) return -1;
  int32_t sum = 0;
  for (const Item& item : items) sum += item._chances;
  return WalkWeights(items, DrawThreshold(sum));
}

template <class TItem>
int32_t RandomChance::WalkWeights(const std::vector<TItem>& items, int32_t a) {
  int32_t total = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    total += static_cast<const Item&>(items[i])._chances;
    if (total >= a) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace Bravik::Tools
