// How often one hit source (a move's execution, a projectile, a beam, a trap, a skill) has hit
// one target. A source keeps one per target and counts every cooldown down by the step while
// it is alive; a new hit is refused while the cooldown is above 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Bravik::FightSystem {

class Character;

struct HitsRecord {
  int32_t Hits = 0;     // hits landed
  float Cooldown = 0;   // seconds before the next hit may land
};

// A source's records by target. A source meets a handful of targets, so a flat list beats a hash
// map, and clearing it keeps its storage: steady fighting allocates nothing.
class HitRecords {
 public:
  using Entry = std::pair<const Character*, HitsRecord>;

  // The target's record, made (0 hits, no cooldown) when absent.
  HitsRecord& operator[](const Character* target) {
    for (Entry& e : _entries)
      if (e.first == target) return e.second;
    return _entries.emplace_back(target, HitsRecord{}).second;
  }
  const HitsRecord* Find(const Character* target) const {
    auto it = std::find_if(_entries.begin(), _entries.end(), [target](const Entry& e) { return e.first == target; });
    return it == _entries.end() ? nullptr : &it->second;
  }
  size_t count(const Character* target) const { return Find(target) ? 1 : 0; }
  size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  void clear() { _entries.clear(); }
  auto begin() { return _entries.begin(); }
  auto end() { return _entries.end(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
};

// Counts every record's cooldown down by `step`.
inline void TickHitRecords(HitRecords& records, float step) {
  for (auto& [target, record] : records) record.Cooldown -= step;
}

}  // namespace Bravik::FightSystem
