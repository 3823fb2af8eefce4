// Rule: a running count across runs (enemies killed, end or boss rooms cleared, gold earned).
// Progress is count / _count as a percent; the count itself is read back from the service's
// stored percent, so it survives restarts without a second record. Nothing is reported once
// the achievement is complete.
#pragma once

#include <cstdint>

#include "engine/assets/Fields.h"
#include "engine/core/Event.h"
#include "progression/AchievementAsset.h"

namespace Bravik::Achievements {

class CountAchievementAsset final : public AchievementAsset {
 public:
  enum class counted : int32_t { kills = 0, bossRooms = 1, goldEarned = 2 };

  void Setup() const override;
  void DeSetup() const override;
  // Adds `amount` (ignored unless positive) to the count and reports the new percent.
  void Add(int64_t amount) const;
  // The count the service's percent stands for; -1 without a tracker or catalogue entry.
  int64_t Count() const;

  counted _counted = counted::kills;
  int32_t _count = 1;  // the count that completes the achievement; 0 or less never completes
  ENG_FIELDS_BASE(AchievementAsset, _counted, _count)

 private:
  mutable uint64_t _subscription = 0;  // 0: not subscribed
};

}  // namespace Bravik::Achievements
