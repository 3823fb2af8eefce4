// How often one hit source (a move's execution, a projectile, a beam, a trap, a skill) has hit
// one target. A source keeps one per target and counts every cooldown down by the step while
// it is alive; a new hit is refused while the cooldown is above 0.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace Bravik::FightSystem {

class Character;

struct HitsRecord {
  int32_t Hits = 0;     // hits landed
  float Cooldown = 0;   // seconds before the next hit may land
};

using HitRecords = std::unordered_map<const Character*, HitsRecord>;

// Counts every record's cooldown down by `step`.
inline void TickHitRecords(HitRecords& records, float step) {
  for (auto& [target, record] : records) record.Cooldown -= step;
}

}  // namespace Bravik::FightSystem
